/*
 * Gives the host name, with a substitute when none is reported, and turns the machine id, or else
 * a hash of that name, into a signed number as text.
 */
#include "platform/system/Identity.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSysInfo>
#include <cstdint>

namespace platform {

QString computerNameFrom(const QString& reported)
{
    // Exactly as reported, letter case included: two computers whose names
    // differ only in case are two workstations, each with its own locks.
    return reported.isEmpty() ? QStringLiteral("localhost") : reported;
}

QString computerName() { return computerNameFrom(QSysInfo::machineHostName()); }

QString workstationIdFrom(const QString& machineId, const QString& fallback)
{
    QString hex = machineId.trimmed();
    bool ok = false;
    quint32 v = 0;
    if (hex.size() >= 8) v = hex.left(8).toUInt(&ok, 16);
    // Reached with ok false when the id has fewer than eight characters or its first eight are not
    // hex; the hash's first four bytes then serve, highest first.
    if (!ok) {
        const QByteArray h = QCryptographicHash::hash(fallback.toUtf8(), QCryptographicHash::Sha1);
        v = (quint32(quint8(h[0])) << 24) | (quint32(quint8(h[1])) << 16) | (quint32(quint8(h[2])) << 8) | quint8(h[3]);
    }
    // The top bit becomes the sign: "ffffffff" gives "-1".
    return QString::number(static_cast<std::int32_t>(v));
}

QString workstationId()
{
    QString id;
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            id = QString::fromLatin1(f.readAll()).trimmed();
            if (!id.isEmpty()) break;
        }
    }
    return workstationIdFrom(id, computerName());
}

} // namespace platform

#pragma once
// This workstation's two identities: its computer name (the record lock) and
// a number that stays the same for the machine (the row mark).
#include <QString>

namespace platform {

// The computer's name as the system reports it ("localhost" when it reports none).
QString computerName();
// The same from a reported name (tests).
QString computerNameFrom(const QString& reported);
// A signed 32-bit number from /etc/machine-id as decimal text. Never empty:
// a machine without an id falls back on a number made from its host name.
QString workstationId();
// The same conversion from a machine-id text (tests).
QString workstationIdFrom(const QString& machineId, const QString& fallback);

} // namespace platform

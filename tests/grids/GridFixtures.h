#pragma once
// Clients to list, and a recording stand-in for the list's own services.
#include "data/Currency.h"
#include "data/Database.h"
#include "app/ScreenNames.h"
#include "grids/ListServices.h"
#include "support/RecordingServices.h"

#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <vector>

namespace gridtest {

// The texts a label showed each time it was painted, from the one it shows
// now, a text repeated in a row counted once: what a user watching it saw.
struct PaintedTexts : QObject {
    QPointer<QLabel> label;
    QStringList seen;
    explicit PaintedTexts(QLabel* l) : label(l), seen{l->text()} { l->installEventFilter(this); }
    ~PaintedTexts() override
    {
        if (label) label->removeEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && (seen.isEmpty() || seen.back() != label->text())) seen << label->text();
        return false;
    }
};

// Adds `n` clients named "Client 00001"... with a balance of i dollars and
// Blank Lines set on every third; returns nothing.
inline void addClients(data::Database& db, int n, int from = 1)
{
    data::Database::Transaction tx(db);
    for (int i = from; i < from + n; ++i) {
        db.execute("INSERT INTO Clients ([Client Name], [Balance], [Blank Lines], [Billing Method], [Last Payment Date], "
                   "[Phone]) VALUES (?, ?, ?, ?, ?, ?)",
                   {QString("Client %1").arg(i, 5, 10, QChar('0')), qlonglong(data::Currency::fromUnits(i).raw()),
                    i % 3 == 0 ? 1 : 0, QString(i % 2 ? "Gross" : "Hourly"),
                    QDate(2005, 1, 1).addDays(i).toString(Qt::ISODate), QString("555-%1").arg(1000 + (i * 37) % 9000)});
    }
    tx.commit();
}

// The list's own services (labels, mailing, export); what every screen asks
// of the program goes to the workstation's RecordingServices.
struct FakeServices : grids::ListServices {
    std::vector<std::pair<QString, QString>> labels;
    std::vector<std::pair<QString, QVariantList>> mailings;
    std::vector<std::vector<qint64>> mailingOrders;
    std::vector<grids::ExportRequest> exports;

    void showMailingLabels(const QString& s, const QString& sort) override { labels.emplace_back(s, sort); }
    void mailClients(const QString& q, const QVariantList& p, const std::vector<qint64>& order) override
    {
        mailings.emplace_back(q, p);
        mailingOrders.push_back(order);
    }
    void exportList(const grids::ExportRequest& r) override
    {
        exports.push_back(r);
        if (r.ended) r.ended();
    }
};

// The Main Screen openings a list asked for: the client's index and true for
// a go-to, an empty index and false for the clients tab alone.
inline std::vector<std::pair<QString, bool>> clientEntries(const testing_support::RecordingServices& program)
{
    std::vector<std::pair<QString, bool>> entries;
    for (const auto& [name, request] : program.screens) {
        if (name != app::screens::frmMainScreen) continue;
        if (const auto* client = std::get_if<app::GoToClient>(&request))
            entries.emplace_back(QString::number(client->clientIndex), true);
        else if (const auto* tab = std::get_if<app::MainScreenTab>(&request); tab && tab->tab == 2)
            entries.emplace_back(QString(), false);
    }
    return entries;
}

// What is cramped in a sort frame's "Sort Options" box, given its two option
// buttons; empty when each control has its full size and nothing overlaps:
// the box stands below the sort buttons and inside the sort frame, and the
// option buttons stand below the box's caption, inside it, side by side.
inline QStringList sortOptionsCramped(const QRadioButton* text, const QRadioButton* numeric)
{
    QStringList wrong;
    const auto* box = qobject_cast<const QGroupBox*>(text->parentWidget());
    if (!box || numeric->parentWidget() != box) return {"the option buttons are not in one box"};
    const QWidget* frame = box->parentWidget();
    if (!frame->rect().contains(box->geometry())) wrong << "the box leaves the sort frame";
    for (const QPushButton* b : frame->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (b->geometry().intersects(box->geometry())) wrong << "the box overlaps " + b->text();
    const int captionBottom = box->fontMetrics().height();
    for (const QRadioButton* o : {text, numeric}) {
        if (!box->rect().contains(o->geometry())) wrong << o->text() + " leaves the box";
        if (o->y() < captionBottom) wrong << o->text() + " runs into the caption";
        if (o->height() < o->sizeHint().height() || o->width() < o->sizeHint().width())
            wrong << o->text() + " is smaller than it needs";
    }
    if (text->geometry().intersects(numeric->geometry())) wrong << "the option buttons overlap";
    return wrong;
}

} // namespace gridtest

#pragma once
// Clients to list, and a recording stand-in for the services a list screen calls.
#include "data/Currency.h"
#include "data/Database.h"
#include "grids/ListServices.h"

#include <QDate>
#include <QPdfWriter>
#include <QString>
#include <vector>

namespace gridtest {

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

struct FakeServices : grids::ListServices {
    std::vector<grids::ReportRequest> reports;
    std::vector<std::pair<QString, QString>> labels;
    std::vector<std::pair<QString, QVariantList>> mailings;
    std::vector<grids::ExportRequest> exports;
    std::vector<std::pair<QString, bool>> entries;
    std::vector<QString> progress;
    std::vector<int> helpAsked;
    QString pdfPath;
    bool reportFails = false;
    bool cancelAfterFirst = false;
    bool* cancelFlag = nullptr;

    struct Box : grids::ProgressBox {
        FakeServices* owner;
        explicit Box(FakeServices* o) : owner(o) {}
        void setText(const QString& t) override
        {
            owner->progress.push_back(t);
            if (owner->cancelAfterFirst && owner->cancelFlag && owner->progress.size() == 3) *owner->cancelFlag = true;
        }
    };

    bool runReport(const grids::ReportRequest& r, QString* error) override
    {
        reports.push_back(r);
        if (reportFails && error) *error = "missing";
        return !reportFails;
    }
    void showMailingLabels(const QString& s, const QString& sort) override { labels.emplace_back(s, sort); }
    void mailClients(const QString& q, const QVariantList& p) override { mailings.emplace_back(q, p); }
    void exportList(const grids::ExportRequest& r) override { exports.push_back(r); }
    std::unique_ptr<grids::ProgressBox> showProgress() override { return std::make_unique<Box>(this); }
    std::unique_ptr<QPagedPaintDevice> printer(bool) override
    {
        if (pdfPath.isEmpty()) return nullptr;
        return std::make_unique<QPdfWriter>(pdfPath);
    }
    void showClientEntry(const QString& index, bool goTo) override { entries.emplace_back(index, goTo); }
    bool showHelp(int context) override
    {
        helpAsked.push_back(context);
        return false;
    }
    std::vector<std::pair<QString, QString>> previews;   // table, selection
    bool showInvoicePreview(const QString& table, const QString& selection) override
    {
        previews.emplace_back(table, selection);
        return true;
    }
};

} // namespace gridtest

#pragma once
// Shared pieces of the output tests: a runner that records its requests, the
// shipped layouts copied into a temporary program folder, and small rows.
#include "data/Database.h"
#include "output/ReportRunning.h"
#include "platform/reports/ReportError.h"

#include <QDir>
#include <QFile>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace output_tests {

class RecordingRunner : public output::ReportRunning {
public:
    std::vector<reports::ReportRequest> runs;
    std::optional<reports::ReportError> failWith;
    bool stopped = false;       // each run is stopped at its progress
    bool run(const reports::ReportRequest& request) override
    {
        runs.push_back(request);
        if (failWith) throw *failWith;
        return !stopped;
    }
};

inline void copyLayout(const QString& folder, const QString& name)
{
    const QString target = folder + "/" + name;
    QFile::remove(target);
    QFile::copy(QString(DICTALYNE_SOURCE_DIR) + "/reports/" + name, target);
}

inline qint64 addClient(data::Database& db, const QString& name, const QString& email = {},
                        const QString& street = "12 Elm Street")
{
    db.execute("INSERT INTO Clients ([Client Name], [Street], [City], [State], [Postal Code], [e-mail]) "
               "VALUES (?, ?, 'Springfield', 'IL', '62704', ?)",
               {name, street, email});
    return db.lastInsertId();
}

inline qint64 addInvoice(data::Database& db, const QString& number, const QString& client, const QString& email = {})
{
    db.execute("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], [Street], [City], [e-mail], "
               "[My Name], [SubTotal], [Tax], [Payment], [Previous Balance], [Current Balance]) "
               "VALUES (?, '2026-11-02', ?, '9 Oak Lane', 'Dover', ?, 'Keys & Co Transcription', "
               "1250000, 0, 0, 0, 1250000)",
               {number, client, email});
    const qint64 index = db.lastInsertId();
    db.execute("INSERT INTO InvoiceItems ([Invoice Index], [Client Name], [Item ID], [Item Description], "
               "[Unit Price], [Tx%], [Total Cost], [Date]) VALUES (?, ?, 'DOC1', 'Deposition of J. Smith', "
               "1250000, 0, 1250000, '2026-11-01')",
               {index, client});
    return index;
}

// What a window offers in its title bar: no minimise or maximise button, and
// a size of its own that the user cannot change (a window manager offers
// maximise for a window that can grow).
inline void expectNoMinimiseOrMaximise(QWidget& w)
{
    SCOPED_TRACE(w.objectName().toStdString());
    ASSERT_TRUE(w.isWindow());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
    // Without it a window manager is free to add the buttons it draws by default.
    EXPECT_TRUE(w.windowFlags() & Qt::CustomizeWindowHint);
    ASSERT_NE(w.windowHandle(), nullptr);
    EXPECT_FALSE(w.windowHandle()->flags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w.windowHandle()->flags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
}

} // namespace output_tests

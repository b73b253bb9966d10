/*
 * Renders a client's account history report to plain text and reads the figures back out of the
 * printed lines, so a test compares what the reader sees. The text is scanned line by line for
 * dated rows and for the current balance, which goes last in the list. The closing pair is taken
 * from that same list and depends on this order.
 */
#include "support/AccountStatement.h"

#include "platform/reports/ReportExport.h"
#include "platform/reports/ReportRunner.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace testing_support {

namespace {

QString printedText(const std::shared_ptr<data::Database>& db, qint64 client)
{
    reports::ReportRunner runner(db);
    runner.setReportFileName(QString(DICTALYNE_SOURCE_DIR) + "/reports/AccountHistory.rpt");
    runner.setSelectionFormula(QString("{Clients.Index} = %1").arg(client));
    return reports::exportText(runner.render(runner.request()));
}

} // namespace

std::vector<std::string> statementRows(const std::shared_ptr<data::Database>& db, qint64 client)
{
    const QString text = printedText(db, client);
    // A row starts with its date; its columns stand two blanks or more apart,
    // the last two being the Payment and the Balance.
    static const QRegularExpression row(R"(^\s*\d\d?[./]\d\d?[./]\d{4}\s)");
    // Splitting at two blanks or more keeps a column with single blanks inside, such as "1
    // 250.00", in one piece.
    static const QRegularExpression apart(R"(\s{2,})");
    static const QRegularExpression current(R"(Current Balance:\s+(\S.*\S)\s*$)");
    std::vector<std::string> out;
    QString under;
    for (const QString& line : text.split('\n')) {
        if (row.match(line).hasMatch()) {
            const QStringList columns = line.trimmed().split(apart);
            if (columns.size() >= 3)
                out.push_back((columns.at(columns.size() - 2) + " -> " + columns.last()).toStdString());
        }
        // A later match replaces an earlier one, so the last balance printed is the one kept.
        if (const auto c = current.match(line); c.hasMatch()) under = c.captured(1);
    }
    // Added even when no balance was found, so the list is never empty and rows.back() below is
    // valid.
    out.push_back("Current Balance: " + under.toStdString());
    return out;
}

std::pair<std::string, std::string> statementEnd(const std::shared_ptr<data::Database>& db, qint64 client)
{
    const std::vector<std::string> rows = statementRows(db, client);
    EXPECT_GE(rows.size(), 2u) << "the statement prints no row";
    const std::string under = rows.back().substr(std::string("Current Balance: ").size());
    // The expectation above records a failure but doesn't return, so this guards the index below.
    if (rows.size() < 2) return {"", under};
    const std::string& last = rows[rows.size() - 2];
    // The 4 is the length of " -> ": "50.00 -> 150.00" gives "150.00".
    return {last.substr(last.find(" -> ") + 4), under};
}

} // namespace testing_support

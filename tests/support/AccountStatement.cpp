#include "support/AccountStatement.h"

#include "platform/reports/ReportExport.h"
#include "platform/reports/ReportRunner.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace testing_support {

std::pair<std::string, std::string> statementEnd(const std::shared_ptr<data::Database>& db, qint64 client)
{
    reports::ReportRunner runner(db);
    runner.setReportFileName(QString(DICTALYNE_SOURCE_DIR) + "/reports/AccountHistory.rpt");
    runner.setSelectionFormula(QString("{Clients.Index} = %1").arg(client));
    const QString text = reports::exportText(runner.render(runner.request()));
    // A row starts with its date, in the region's short form (20.03.2024, 3/20/2024).
    static const QRegularExpression row(R"(^\s*\d\d?[./]\d\d?[./]\d{4}\s.*\s{2,}(\S.*\S)\s*$)");
    static const QRegularExpression current(R"(Current Balance:\s+(\S.*\S)\s*$)");
    QString last, under;
    for (const QString& line : text.split('\n')) {
        if (const auto r = row.match(line); r.hasMatch()) last = r.captured(1);
        if (const auto c = current.match(line); c.hasMatch()) under = c.captured(1);
    }
    EXPECT_FALSE(last.isEmpty()) << text.toStdString();
    return {last.toStdString(), under.toStdString()};
}

} // namespace testing_support

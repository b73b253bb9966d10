// The shipped expenditure layouts print the chosen expenditures with their
// totals, from either table.
#include "ExpenditureFixture.h"
#include "platform/reports/ReportExport.h"
#include "platform/reports/ReportRender.h"
#include "platform/reports/ReportRunner.h"

#include <gtest/gtest.h>

using namespace expenditure_test;

namespace {

TEST(ExpenditureReports, ChosenRowsAndTotalsFromEitherTable)
{
    testing_support::TestEnv env;
    auto ws = env.workstation();
    data::Database& db = *ws->state.gDatabase;
    const struct {
        const char* layout;
        const char* table;
    } cases[] = {{"Expenditure.rpt", "Expenditures"}, {"ExpenditureArch.rpt", "ExpendituresArchive"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const qint64 a = addRow(db, "Checking", cur("25"), "Printer paper", c.table);
        const qint64 b = addRow(db, "Visa", cur("-100"), "Deposit at the bank", c.table);
        // The key of this row is not kept, because it must stay out of the selection. Were it
        // printed, the total would be $924.00 instead of ($75.00).
        addRow(db, "Visa", cur("999"), "Not chosen", c.table);
        // Only the first row gets a tax, so the tax total equals that row's own $1.75.
        db.execute(QString("UPDATE %1 SET Tax = ?, [Paid To] = 'Staples', Remarks = 'For the new printer' WHERE [Index] = ?")
                       .arg(c.table),
                   {cur("1.75").toVariant(), a});
        reports::ReportRunner runner(ws->state.gDatabase);
        runner.setReportFileName(QString(DICTALYNE_SOURCE_DIR) + "/reports/" + c.layout);
        // The first arg replaces both %1 marks, the next two the keys. With keys 1 and 2 this
        // gives {Expenditures.Index} = 1 Or {Expenditures.Index} = 2.
        runner.setSelectionFormula(QString("{%1.Index} = %2 Or {%1.Index} = %3").arg(c.table).arg(a).arg(b));
        const reports::ReportDocument doc = runner.render(runner.request());
        const QString text = reports::exportText(doc);
        // 25 less 100 is -75, printed in parentheses like the deposit. The count line reads
        // "Expenditures: 2" for the archive too.
        for (const char* s : {"Printer paper", "Deposit at the bank", "$25.00", "($100.00)", "Staples", "For the new printer",
                              "Expenditures: 2", "($75.00)", "$1.75"})
            EXPECT_TRUE(text.contains(s)) << s << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains("Not chosen"));
        // Setting this variable to an existing folder saves the first page as a picture to look
        // at; it does not affect the result.
        if (qEnvironmentVariableIsSet("DICTALYNE_REPORT_OUT"))
            reports::renderPage(doc.pages.first(), 100)
                .save(qEnvironmentVariable("DICTALYNE_REPORT_OUT") + "/" + c.table + ".png");
    }
}

} // namespace

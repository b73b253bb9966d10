#pragma once
// The accounts screen inside the main window on two workstations' file, and
// the helpers its tests share.
#include "../expenditures/ExpenditureFixture.h"
#include "accounts/frmAccounts.h"
#include "accounts/frmPopupAccount.h"
#include "app/MainMDI.h"
#include "grids/ListView.h"
#include "program/ScreenCatalogue.h"
#include "support/PdfText.h"

#include <QAction>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace account_test {

using namespace accounts;
using namespace expenditure_test;

using testing_support::pdfText;

struct AccountScreen : TwoWorkstations {
    app::MainMDI mdi{one->state};
    ui::ScriptedPrompt& prompt = *one->prompt;

    // The main window opens the file anew: always its present handle.
    data::Database& file() { return *one->state.gDatabase; }

    void SetUp() override
    {
        app::registerProgramScreens(mdi);
        ASSERT_TRUE(mdi.Load());
        mdi.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mdi));
    }
    frmAccounts* open()
    {
        mdi.action("mnuAccounts")->trigger();
        QTest::qWait(20);
        // What the opening command left for its end (the screen's coming to
        // the front) has run before the test reads the screen, however slow the machine.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        return mdi.findChild<frmAccounts*>();
    }
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // The activity grid's row showing expenditure `index` (0 when not on the page).
    static int rowOf(frmAccounts* s, qint64 index)
    {
        grids::ListView* v = s->activity();
        for (int r = 1; r < v->gridRows(); ++r) {
            const int p = v->engine().page(v->gridShowsHBar()).positionOf(r);
            if (p >= 0 && v->engine().indexAt(p) == index) return r;
        }
        return 0;
    }
    // Prints the shown account with the Print command onto the printer the
    // program hands out, here a PDF file, and returns the printout's text.
    QString printToPdf(frmAccounts* s)
    {
        QTemporaryDir out;
        one->services->pdfPath = out.filePath("summary.pdf");
        app::ScreenServices* program = one->state.services;
        one->state.services = one->services.get();
        s->AltKey(Qt::Key_T);
        one->state.services = program;
        return pdfText(one->services->pdfPath);
    }
    QString posted(qint64 index) { return file().scalar("SELECT Posted FROM Expenditures WHERE [Index] = ?", {index}).toString(); }
    QVariant select(qint64 index) { return file().scalar("SELECT [Select] FROM Expenditures WHERE [Index] = ?", {index}); }
};

} // namespace account_test

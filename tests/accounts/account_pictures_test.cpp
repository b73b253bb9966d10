// Pictures of the accounts screen, its posting mode, the account status
// pop-up and the summary printout, for looking at them by eye. Written when
// DICTALYNE_SCREEN_OUT names a folder (the printout as a PDF beside them).
#include "AccountScreenFixture.h"

#include <QDir>

using namespace account_test;

TEST_F(AccountScreen, Pictures)
{
    const QString out = qEnvironmentVariable("DICTALYNE_SCREEN_OUT");
    if (out.isEmpty()) GTEST_SKIP() << "set DICTALYNE_SCREEN_OUT to a folder to write the pictures";
    QDir().mkpath(out);
    addAccount(file(), "Business Checking", "Checking", cur("1000"));
    for (int i = 0; i < 14; ++i)
        addRow(file(), "Business Checking", cur(i % 3 ? "12.50" : "-250"), QString("Office supplies, order %1").arg(i),
               "Expenditures", i % 4 ? "NO" : "YES");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    QTest::qWait(50);
    s->grab().save(out + "/accounts.png");
    s->AltKey(Qt::Key_P);
    QTest::qWait(50);
    s->grab().save(out + "/accounts-posting.png");
    s->AltKey(Qt::Key_N);
    QTest::qWait(50);
    s->grab().save(out + "/accounts-after-posting.png");
    {
        frmPopupAccount p(file(), "Business Checking", s->txtBalance->text());
        p.show();
        QTest::qWait(50);
        p.grab().save(out + "/account-status.png");
    }
    one->services->pdfPath = out + "/account-summary.pdf";
    app::ScreenServices* program = one->state.services;
    one->state.services = one->services.get();
    s->AltKey(Qt::Key_T);
    one->state.services = program;
}

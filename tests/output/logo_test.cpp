// The invoice logo: fitting into the one-inch square, the setting that names
// it, and the invoice preview that places it.
#include "output/frmInvRpt.h"
#include "output/LogoFit.h"
#include "platform/reports/PreviewWidget.h"
#include "support/TestEnv.h"
#include "OutputTestSupport.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using namespace output;
using testing_support::TestEnv;

namespace {

// Natural width and height in twips, 1440 to the inch, and the whole-number size expected back
// from the fit.
struct FitCase {
    double width, height;
    int fittedWidth, fittedHeight;
};

class LogoFitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(LogoFitTable, FitsIntoTheSquare)
{
    const FitCase c = GetParam();
    EXPECT_EQ(fitLogo(c.width, c.height), (LogoSize{c.fittedWidth, c.fittedHeight}))
        << c.width << " x " << c.height;
}

// Growth is a factor of 1.25, applied once and only when both sides are under 1440: 300 x 100
// becomes 375 x 125 and stays there. 1400 x 700 first becomes 1750 x 875; the width step then
// scales both sides by 1440/1750, giving 1440 x 720, so the proportions hold.
INSTANTIATE_TEST_SUITE_P(Examples, LogoFitTable,
                         ::testing::Values(FitCase{1400, 700, 1440, 720},     // enlarged, then the width step
                                           FitCase{2000, 3000, 960, 1440},    // taller than wide: height step
                                           FitCase{1000, 800, 1250, 1000},    // enlarged once, within bounds
                                           FitCase{1439, 1439, 1440, 1440},   // 1798.75 -> 1799 each way
                                           FitCase{1500, 1000, 1440, 960},    // one side not under an inch
                                           FitCase{1440, 1440, 1440, 1440},   // a side of 1440 stays
                                           FitCase{1440, 1000, 1440, 1000},
                                           FitCase{3000, 3000, 1440, 1440},
                                           FitCase{300, 100, 375, 125}));     // small: enlarged once only

class LogoSetting : public ::testing::Test {
protected:
    void SetUp() override
    {
        ws = env.workstation();
        // QImage::save does not create folders, so without this writeLogo would fail.
        QDir().mkpath(env.folder() + "/Logo");
    }
    // The assertion leaves only this helper: the test is marked failed but goes on with its next
    // line.
    void writeLogo(const QString& name, int widthPx, int heightPx)
    {
        QImage image(widthPx, heightPx, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        ASSERT_TRUE(image.save(env.folder() + "/Logo/" + name));
    }
    // Stores the bare file name, without a folder. A logo object already built on these settings
    // sees the change at its next SizeLogo.
    void setLogo(const QString& name) { ws->settings->write("WindowSizing", "Dictalyne", "Logo", name); }

    // Declared before ws, so that it is destroyed after the workstation made from it.
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws;
};

TEST_F(LogoSetting, MeasuresTheNamedImageAtFifteenTwipsAPixel)
{
    writeLogo("wide.png", 80, 40);     // 1200 x 600 twips -> 1500 x 750 -> width step
    setLogo("wide.png");
    InvoiceLogo logo(*ws->settings, env.folder());
    logo.SizeLogo();
    EXPECT_EQ(logo.fitted(), (LogoSize{1440, 720}));
    EXPECT_FALSE(logo.image().isNull());

    // Measured again from the natural size each time: the same result.
    logo.SizeLogo();
    EXPECT_EQ(logo.fitted(), (LogoSize{1440, 720}));
}

// Three ways to have no picture are tried in turn on one object: an empty setting, a name with no
// file behind it, and a file that does not decode. The fitted size from tall.png must outlast
// them.
TEST_F(LogoSetting, EmptyOrMissingLogoShowsNoPictureButKeepsTheFittedSize)
{
    writeLogo("tall.png", 100, 200);   // 1500 x 3000 -> 720 x 1440
    setLogo("tall.png");
    InvoiceLogo logo(*ws->settings, env.folder());
    logo.SizeLogo();
    ASSERT_EQ(logo.fitted(), (LogoSize{720, 1440}));

    setLogo("");
    logo.SizeLogo();
    EXPECT_TRUE(logo.image().isNull()) << "an emptied setting must not leave the old logo on invoices";
    EXPECT_EQ(logo.fitted(), (LogoSize{720, 1440}));

    setLogo("gone.png");
    logo.SizeLogo();
    EXPECT_TRUE(logo.image().isNull());

    QFile bad(env.folder() + "/Logo/bad.png");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not an image");
    // Closing writes out the buffered bytes, so SizeLogo meets a file with the wrong content and
    // not an empty one.
    bad.close();
    setLogo("bad.png");
    logo.SizeLogo();
    EXPECT_TRUE(logo.image().isNull());
    EXPECT_EQ(logo.fitted(), (LogoSize{720, 1440}));
}

// Adds both invoice layouts and two current invoices to the logo fixture. The tests read the
// finished document from the viewer, so no window has to appear.
class InvoicePreview : public LogoSetting {
protected:
    void SetUp() override
    {
        // Must come first: it creates ws, which the lines below dereference.
        LogoSetting::SetUp();
        output_tests::copyLayout(env.folder(), kInvoiceLayout);
        output_tests::copyLayout(env.folder(), kArchivedInvoiceLayout);
        first = output_tests::addInvoice(*ws->state.gDatabase, "INV-0001", "Acme Legal");
        second = output_tests::addInvoice(*ws->state.gDatabase, "INV-0002", "Baker Clinic");
        previews = std::make_unique<InvoicePreviews>(ws->state);
        previews->showWindows = false;
    }
    // Gathers the text of every page, so a check that a number is absent covers the whole
    // document.
    static QStringList texts(const reports::ReportDocument& doc)
    {
        QStringList t;
        for (const auto& page : doc.pages)
            for (const auto& item : page.items)
                if (item.kind == reports::PageItem::Kind::Text) t << item.text;
        return t;
    }
    // Looks on the first page only; nullptr means that no logo object was placed there.
    static const reports::PageItem* logoItem(const reports::ReportDocument& doc)
    {
        auto items = doc.itemsOf(0, kLogoObject);
        return items.isEmpty() ? nullptr : items.first();
    }
    qint64 first = 0, second = 0;
    // As a member of the derived fixture it is destroyed before the workstation whose state it was
    // given.
    std::unique_ptr<InvoicePreviews> previews;
};

TEST_F(InvoicePreview, PlacesTheFittedLogoAndDropsItWhenTheSettingIsEmptied)
{
    writeLogo("wide.png", 80, 40);
    setLogo("wide.png");
    frmInvRpt* window = previews->show(InvoiceTables::Current, "{Invoices.Index} = " + QString::number(first));
    // A null viewer means the preview was not built; stopping here keeps the next line from
    // dereferencing it.
    ASSERT_NE(window->CRViewer1(), nullptr) << window->lastError().toStdString();
    const auto* logo = logoItem(window->CRViewer1()->document());
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->image.isNull());
    // 80 x 40 pixels fit to 1440 x 720; the extra half allows for fractions in the placed
    // rectangle.
    EXPECT_LE(logo->rect.width(), 1440.5);
    EXPECT_LE(logo->rect.height(), 720.5);

    setLogo("");
    window = previews->show(InvoiceTables::Current, "{Invoices.Index} = " + QString::number(first));
    ASSERT_NE(window->CRViewer1(), nullptr);
    const auto* after = logoItem(window->CRViewer1()->document());
    // Either outcome leaves the invoice without a picture: no logo object at all, or one with a
    // null image. The null test has to come first.
    EXPECT_TRUE(after == nullptr || after->image.isNull());
}

TEST_F(InvoicePreview, AnOpenPreviewShowsTheNewSelection)
{
    frmInvRpt* window = previews->show(InvoiceTables::Current, "{Invoices.Index} = " + QString::number(first));
    ASSERT_NE(window->CRViewer1(), nullptr) << window->lastError().toStdString();
    EXPECT_TRUE(texts(window->CRViewer1()->document()).contains("INV-0001"));

    frmInvRpt* again = previews->show(InvoiceTables::Current, "{Invoices.Index} = " + QString::number(second));
    EXPECT_EQ(again, window) << "one preview window per pair";
    ASSERT_NE(again->CRViewer1(), nullptr);
    const QStringList shown = texts(again->CRViewer1()->document());
    EXPECT_TRUE(shown.contains("INV-0002"));
    // The second selection must replace the first document, not add to it.
    EXPECT_FALSE(shown.contains("INV-0001"));
}

TEST_F(InvoicePreview, ArchivePairReadsTheArchiveTables)
{
    auto& db = *ws->state.gDatabase;
    db.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Client Name], [My Name]) VALUES ('OLD-7', 'Acme Legal', 'Me')");
    // Read straight after the insert, before another statement can change the last id.
    const qint64 archived = db.lastInsertId();
    frmInvRpt* window = previews->show(InvoiceTables::Archive, "{InvoicesArchive.Index} = " + QString::number(archived));
    ASSERT_NE(window->CRViewer1(), nullptr) << window->lastError().toStdString();
    EXPECT_EQ(window->objectName(), "frmInvRpt2");
    const QStringList shown = texts(window->CRViewer1()->document());
    EXPECT_TRUE(shown.contains("OLD-7"));
    // SetUp put INV-0001 in the current tables, so finding it here would mean the wrong pair was
    // read.
    EXPECT_FALSE(shown.contains("INV-0001"));
}

TEST_F(InvoicePreview, SelectionValueCannotChangeTheQuery)
{
    // A quote in a selection value stays a value: no invoice matches, nothing breaks.
    frmInvRpt* window = previews->show(InvoiceTables::Current, "{Invoices.Invoice Number} = 'x'' OR 1=1 --'");
    // A selection that matches nothing still yields a viewer with a document, not an error.
    ASSERT_NE(window->CRViewer1(), nullptr) << window->lastError().toStdString();
    // The doubled quote stands for one quote inside the value. Were the rest run as a condition,
    // 1=1 would match every invoice and INV-0001 would show up.
    EXPECT_FALSE(texts(window->CRViewer1()->document()).contains("INV-0001"));
}

} // namespace

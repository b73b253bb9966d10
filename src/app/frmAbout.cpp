/*
 * Lays out a small fixed-size modal box that closes on a key or opens a web address. The
 * constructor reads the address once into address_, which both the link's text and the later
 * opening use. The event filter turns a mouse release on the label into Label4_Click and takes the
 * button's key presses, while other keys that reach the box go to keyPressEvent.
 */
#include "app/frmAbout.h"
#include "ui/Twips.h"

#include "ui/Pictures.h"
#include "app/WindowPlacement.h"
#include "platform/help/Help.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace app {

frmAbout::frmAbout(AppState& state, QWidget* parent)
    : ui::Dialog(parent), state_(state)
{
    setObjectName("frmAbout");
    setWindowTitle("About Dictalyne");
    setFixedSize(ui::tw(4590), ui::tw(3210));
    setModal(true);
    address_ = state_.settings
        ? state_.settings->read(data::keys::kOptions, data::keys::kProgramSection, kMakerWebSiteKey, kMakerWebSiteDefault)
        : kMakerWebSiteDefault;
    // A setting stored blank counts as none, since it would leave a link with no text and nothing
    // to open.
    if (address_.trimmed().isEmpty()) address_ = kMakerWebSiteDefault;

    const QColor purple(64, 0, 64);
    auto* logo = new QLabel(this);
    logo->setPixmap(ui::pictureIn("program", {48, 48}));
    // 720 twips at 15 a pixel are 48 pixels, the size the picture is asked for.
    logo->setGeometry(ui::roundedTwipRect(240, 240, 720, 720));

    auto* product = new QLabel("Dictalyne", this);
    QFont big("Liberation Serif");
    big.setPointSizeF(26.25);
    big.setBold(true);
    product->setFont(big);
    product->setStyleSheet(QString("color: %1;").arg(purple.name()));
    product->setGeometry(ui::roundedTwipRect(1080, 120, 3300, 660));

    auto* platformLine = new QLabel("for Windows", this);
    QFont serif18("Liberation Serif");
    serif18.setPointSizeF(18);
    serif18.setBold(true);
    platformLine->setFont(serif18);
    platformLine->setGeometry(ui::roundedTwipRect(1320, 760, 3000, 450));

    auto* version = new QLabel("Version 1.003", this);
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(QString("color: %1;").arg(purple.name()));
    version->setGeometry(ui::roundedTwipRect(0, 1260, 4590, 255));

    auto* credits1 = new QLabel("Client billing, line counting and bookkeeping", this);
    credits1->setAlignment(Qt::AlignCenter);
    credits1->setGeometry(ui::roundedTwipRect(0, 1560, 4590, 240));
    auto* credits2 = new QLabel("for transcriptionists.", this);
    credits2->setAlignment(Qt::AlignCenter);
    credits2->setGeometry(ui::roundedTwipRect(0, 1800, 4590, 240));

    Label4 = new QLabel(this);
    Label4->setObjectName("Label4");
    // Text without a scheme gives QUrl no host, so it is shown whole; otherwise only the host
    // appears, while address_ keeps the full address for opening.
    const QString shown = QUrl(address_).host().isEmpty() ? address_ : QUrl(address_).host();
    Label4->setText(shown.toHtmlEscaped());
    QFont link = Label4->font();
    link.setPointSizeF(9.75);
    link.setUnderline(true);
    Label4->setFont(link);
    Label4->setStyleSheet("color: blue;");
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->setGeometry(ui::roundedTwipRect(0, 2100, 4590, 285));
    Label4->installEventFilter(this);

    cmdOk = new QPushButton("&OK", this);
    cmdOk->setObjectName("cmdOk");
    cmdOk->setDefault(true);
    cmdOk->setGeometry(ui::roundedTwipRect(1800, 2520, 990, 375));
    // The filter sees a key before the button does, so keys the button would use itself, such as
    // Space, close the box too.
    cmdOk->installEventFilter(this);
    connect(cmdOk, &QPushButton::clicked, this, &frmAbout::cmdOk_Click);

}

void frmAbout::cmdOk_Click() { accept(); }

void frmAbout::Label4_Click()
{
    // Holds its own copy of the prompt and not the box, so running it needs nothing of the box.
    const auto tell = [prompt = state_.prompt] {
        if (prompt) prompt->error("Unable to display the Internet Explorer site");
    };
    if (!platform::desktop::open(QUrl(address_), tell)) tell();
}

void frmAbout::keyPressEvent(QKeyEvent* e)
{
    // Any key closes the box.
    Q_UNUSED(e);
    // Esc ends in accept as well, because QDialog's own key handling is not called.
    accept();
}

bool frmAbout::eventFilter(QObject* o, QEvent* e)
{
    if (o == Label4 && e->type() == QEvent::MouseButtonRelease) {
        Label4_Click();
        return true;
    }
    if (o == cmdOk && e->type() == QEvent::KeyPress) {
        accept();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace app

#include "output/frmOutlook.h"

#include "output/MailingProgress.h"
#include "ui/Controls.h"
#include "ui/Twips.h"
#include "platform/mail/ClientMailing.h"
#include "platform/mail/Mail.h"
#include "ui/FileFailures.h"

#include <QApplication>
#include <algorithm>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

namespace output {

namespace {

QLabel* boldText(const QString& text, QWidget* parent, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setGeometry(r);
    return l;
}
} // namespace

const QStringList& frmOutlook::salutations()
{
    static const QStringList s{"{Client Name},", "Dear {Client Name},", "Hi {Client Name},", ""};
    return s;
}

frmOutlook::frmOutlook(app::AppState& state, ClientMailing& mailing, QWidget* parent, MailDraft* kept)
    : ui::Dialog(parent), state_(state), mailing_(mailing), kept_(kept)
{
    setObjectName("frmOutlook");
    setWindowTitle("Email");
    QFont dialogFont = font();
    dialogFont.setPointSizeF(8.25);
    setFont(dialogFont);
    setFixedSize(ui::tw(4680), ui::tw(3885));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(ui::twipRect(120, 120, 4455, 1095));
    cmdGroup = new QPushButton("Group E-mailing", Frame1);
    cmdGroup->setObjectName("cmdGroup");
    cmdGroup->setGeometry(ui::twipRect(240, 300, 1875, 555));
    cmdSingle = new QPushButton("Individual E-mailing", Frame1);
    cmdSingle->setObjectName("cmdSingle");
    cmdSingle->setGeometry(ui::twipRect(2340, 300, 1875, 555));

    Frame3 = new QGroupBox(this);
    Frame3->setObjectName("Frame3");
    Frame3->setGeometry(ui::twipRect(120, 1320, 4455, 2295));
    QLabel* group = boldText("If you select Group E-mailing, all selected mail recepients will be added to the 'To:' "
                             "box and the email message will open for you to enter Subject line and Message text.",
                             Frame3, ui::twipRect(120, 180, 4215, 900));
    // The messages go out through the mail command this workstation's settings name.
    QLabel* single = boldText(
        QString("If you select Individual E-mailng, you will be prompted to enter the Subject line and Message text to "
                "be added to each individual e-mail.  The e-mails will go straight out through %1 without any "
                "previewing.")
            .arg(platform::mail::programName(platform::mail::sendCommandOf(state.settings))),
        Frame3, ui::twipRect(120, 1140, 4215, 1080));
    // Each text as tall as its lines, the second under the first: the
    // program's name may take the second a line more than its place held,
    // and its last words are the ones the user must read.
    group->setFixedHeight(group->heightForWidth(group->width()));
    const int gap = ui::tw(120);
    single->move(single->x(), std::min(single->y(), group->geometry().bottom() + 1 + gap));
    single->setFixedHeight(single->heightForWidth(single->width()));

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName("Frame2");
    Frame2->setGeometry(ui::twipRect(120, 120, 4455, 3495));
    auto caption = [this](const QString& text, int y) {
        auto* l = new QLabel(text, Frame2);
        l->setGeometry(ui::twipRect(120, y, 1000, 300));
    };
    caption("Subject:", 330);
    txtSubject = new QLineEdit(Frame2);
    txtSubject->setObjectName("txtSubject");
    txtSubject->setGeometry(ui::twipRect(1140, 300, 3195, 330));
    caption("Salutation:", 750);
    cboSalutation = ui::typingList(Frame2);
    cboSalutation->setObjectName("cboSalutation");
    cboSalutation->setGeometry(ui::twipRect(1140, 720, 3195, 330));
    caption("Message:", 1170);
    txtMessage = new QTextEdit(Frame2);
    txtMessage->setObjectName("txtMessage");
    txtMessage->setAcceptRichText(false);
    txtMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMessage->setGeometry(ui::twipRect(120, 1440, 4215, 1440));
    cmdSend = new QPushButton("Send", Frame2);
    cmdSend->setObjectName("cmdSend");
    cmdSend->setGeometry(ui::twipRect(3000, 2970, 1335, 405));
    Frame2->hide();

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setGeometry(ui::twipRect(120, 80, 4455, 255));
    ProgressBar1->hide();

    for (auto* b : {cmdGroup, cmdSingle, cmdSend}) b->setAutoDefault(false);
    // A command that meets a file it cannot use tells it here, its typing kept.
    const ui::PromptOf tells = [this] { return state_.prompt; };
    ui::onClick(cmdGroup, this, tells, [this] { cmdGroup_Click(); });
    ui::onClick(cmdSingle, this, tells, [this] { cmdSingle_Click(); });
    ui::onClick(cmdSend, this, tells, [this] { cmdSend_Click(); });

    // Load: the salutation templates, the first chosen.
    cboSalutation->addItems(salutations());
    cboSalutation->setCurrentIndex(0);
    // What was typed for a mailing that did not go out whole, as it was left.
    if (kept_ && !kept_->empty()) {
        txtSubject->setText(kept_->subject);
        cboSalutation->setEditText(kept_->salutation);
        txtMessage->setPlainText(kept_->message);
    }
}

void frmOutlook::done(int result)
{
    // Only an individual mailing's typing is kept: a group message is typed
    // in the mail program.
    if (kept_ && !Frame2->isHidden())
        *kept_ = mailed_ ? MailDraft{} : MailDraft{txtSubject->text(), cboSalutation->currentText(), txtMessage->toPlainText()};
    ui::Dialog::done(result);
}

platform::mail::MailingResult MailLayerMailing::SendOutlookMail(const QString& mode, const QString& query,
                                                                const QVariantList& params, const MailingForm& form)
{
    const platform::mail::IndividualMail fields{form.salutation, form.subject, form.message, form.listOrder};
    if (mode == "Group")
        return platform::mail::SendOutlookMail(state_.gDatabase.get(), state_.settings, state_.prompt, mode, query,
                                               params, fields, form.progress);
    // The program's progress box counts the clients from the first message,
    // and its Cancel is looked at before each one; pressed while a message is
    // handed over, it stops the mailing before the next client; after the
    // last one it is told as a Cancel that came too late.
    MailingProgress box(state_);
    const platform::mail::MailingStep step = [&box](int client, int clients) {
        if (client > clients) return box.after();
        return box.before(QString("E-mailing Client %1 of %2 Clients.").arg(client).arg(clients),
                          QString("Cancelled: e-mailing stops after the message being sent (Client %1 of %2 Clients).")
                              .arg(client)
                              .arg(clients));
    };
    return platform::mail::SendOutlookMail(state_.gDatabase.get(), state_.settings, state_.prompt, mode, query, params,
                                           fields, form.progress, {}, step, [&box] { box.whileSending(); });
}

MailingForm frmOutlook::form()
{
    MailingForm f;
    f.subject = txtSubject->text();
    f.salutation = cboSalutation->currentText();
    f.message = txtMessage->toPlainText();
    f.progress = ProgressBar1;
    f.listOrder = myListOrder;
    return f;
}

void frmOutlook::cmdGroup_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MailingForm f = form();
    const platform::mail::MailingResult r = mailing_.SendOutlookMail("Group", myQuery, myParams, f);
    QApplication::restoreOverrideCursor();
    // A group message that could not be made (the ticked clients unread for
    // the file held, the mail program not started) has been told: the
    // chooser stays for the same choice once that is put right, as Send's does.
    if (r.failed()) return;
    accept();
}

void frmOutlook::cmdSingle_Click()
{
    Frame1->hide();
    Frame3->hide();
    Frame2->show();
}

void frmOutlook::cmdSend_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MailingForm f = form();
    const platform::mail::MailingResult r = mailing_.SendOutlookMail("Single", myQuery, myParams, f);
    QApplication::restoreOverrideCursor();
    // The mailing has told the user what failed; a failed mailing is never
    // reported as completed, and a completed one names the ticked clients it
    // passed over for want of an address.
    mailed_ = r.ok();
    if (r.ok()) state_.prompt->info(platform::mail::completedMailingText(r));
    // After a failure the chooser stays with the subject, salutation and
    // message as typed: what failed is told with what to put right, and Send
    // tries again without typing it all anew. A Cancel, a mailing made and
    // one with no client to mail close it; after a Cancel what was typed
    // comes back with the next chooser (done() keeps it), for the user to
    // send on once the clients already mailed are unticked.
    if (r.failed()) return;
    accept();
}

} // namespace output

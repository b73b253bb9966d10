#pragma once
// "Email": mails the clients ticked in the clients list, either as one group
// message opened in the mail program for the user to finish, or as one
// message per client with a salutation, sent at once.
#include "app/AppState.h"
#include "platform/mail/ClientMailing.h"

#include "ui/Dialog.h"
#include <QVariantList>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace output {

// What an individual mailing takes from the chooser while it runs.
struct MailingForm {
    QString subject;
    QString salutation;         // one of the templates or what the user typed
    QString message;
    QProgressBar* progress = nullptr;
    std::vector<qint64> listOrder;   // the clients' Index as the clients list shows them
};

// What the user typed for an individual mailing that did not go out whole
// (cancelled, or the chooser closed before Send): the next chooser of the
// session shows it again under Individual E-mailing, so a Cancel costs no
// typing. A mailing that went out whole leaves nothing to keep.
struct MailDraft {
    QString subject;
    QString salutation;
    QString message;
    bool empty() const { return subject.isEmpty() && message.isEmpty() && salutation.isEmpty(); }
};

// The client mailing routine.
class ClientMailing {
public:
    virtual ~ClientMailing() = default;
    // Mode "Group" or "Single"; the query yields the clients (columns
    // e-mail and Client Name) with its values bound. Tells the user about a
    // failure itself; ok() when the mailing was made.
    virtual platform::mail::MailingResult SendOutlookMail(const QString& mode, const QString& query,
                                                          const QVariantList& params, const MailingForm& form) = 0;
};

// The mail layer's mailing: group messages open in the user's mail program,
// individual ones go out through the workstation's sendmail command.
class MailLayerMailing : public ClientMailing {
public:
    explicit MailLayerMailing(app::AppState& state) : state_(state) {}
    platform::mail::MailingResult SendOutlookMail(const QString& mode, const QString& query,
                                                  const QVariantList& params, const MailingForm& form) override;

private:
    app::AppState& state_;
};

class frmOutlook : public ui::Dialog {
    Q_OBJECT
public:
    // `kept`: where the typing of an individual mailing that did not go out
    // whole is kept for the next chooser (none: it goes with the chooser).
    frmOutlook(app::AppState& state, ClientMailing& mailing, QWidget* parent = nullptr, MailDraft* kept = nullptr);

    // The clients to mail and the values bound into the query; and the
    // clients' Index in the order the clients list shows them, the order
    // individual messages go in.
    QString myQuery;
    QVariantList myParams;
    std::vector<qint64> myListOrder;

    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QGroupBox* Frame3;
    QPushButton* cmdGroup;
    QPushButton* cmdSingle;
    QLineEdit* txtSubject;
    QComboBox* cboSalutation;
    QTextEdit* txtMessage;
    QPushButton* cmdSend;
    QProgressBar* ProgressBar1;

    void cmdGroup_Click();
    void cmdSingle_Click();
    void cmdSend_Click();

    static const QStringList& salutations();

    // Closing keeps what was typed for an individual mailing (see MailDraft).
    void done(int result) override;

private:
    MailingForm form();
    app::AppState& state_;
    ClientMailing& mailing_;
    MailDraft* kept_;
    bool mailed_ = false;   // an individual mailing went out whole
};

} // namespace output

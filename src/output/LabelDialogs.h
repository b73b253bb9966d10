#pragma once
// The mailing-label dialogs, all captioned "Mail Label Selection":
//  - frmMailingLabel: one label for each client ticked in the clients list;
//  - frmInvMailingLabel: one label for each invoice ticked in the invoices list;
//  - frmMailLblClient: one client's label printed on a chosen box of a sheet.
// Each takes the selection formula and the sort field of its run when it is
// opened, so a later caller cannot change what an open dialog prints: read at
// OK from shared variables, the clients' label dialog left open while the
// invoice labels are opened would print the invoices' selection with a
// client label layout.
#include "app/AppState.h"
#include "output/LabelSheets.h"
#include "output/ReportRunning.h"

#include "ui/Dialog.h"
#include <QFrame>
#include <QList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QGroupBox;

namespace output {

// The sheet-type box, Save As Default and the ten geometry boxes shared by
// every label dialog.
class LabelDialogBase : public ui::Dialog {
    Q_OBJECT
public:
    LabelDialogBase(app::AppState& state, ReportRunning& runner, QString selection, QString sort, QWidget* parent);

    // What the next OK runs; a caller that opens the dialog again hands its
    // own values.
    void setSelection(const QString& selection, const QString& sort);
    const QString& selection() const { return selection_; }
    const QString& sort() const { return sort_; }

    QComboBox* cboLabelType;
    QPushButton* cmdDefault;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QLineEdit *lblWidth, *lblHeight, *lblHorizontal, *lblVertical, *lblTop, *lblLeft, *lblBottom, *lblRight,
        *lblAcross, *lblDown;

    // Shows the geometry of the sheet the box names; an unknown name changes nothing.
    virtual void LoadLabels();
    void cmdDefault_Click();
    void cmdCancel_Click();
    virtual void cmdOK_Click() = 0;
    // An entry chosen from the list.
    virtual void cboLabelType_Click();

protected:
    // Builds the frames; the top-left corners are in twips.
    void buildTypeFrame(int x, int y, int w);
    void buildSizeFrames(int x, int y);
    void buildMarginFrame(int x, int y);
    void buildCountFrame(int x, int y, int w);
    void buildButtons(int y);
    // Load: the twelve names, then the stored default (or the first entry).
    void loadSheetTypes();
    // The sheet the box names, or nullptr after telling the user to choose one.
    const LabelSheet* chosenSheet();
    // The run of the sheet's label layout over this dialog's selection and sort, in a maximised window.
    reports::ReportRequest labelRequest(const LabelSheet& sheet, LabelKind kind) const;
    // Runs the request under the wait cursor, tells the user of a failed run, and closes the dialog either way.
    void runAndClose(const reports::ReportRequest& request);

    app::AppState& state_;
    ReportRunning& runner_;
    QString selection_;
    QString sort_;
    bool loading_ = false;
};

// Batch labels of the ticked rows, shown in a maximised preview.
class BatchLabelDialog : public LabelDialogBase {
    Q_OBJECT
public:
    BatchLabelDialog(app::AppState& state, ReportRunning& runner, LabelKind kind, QString selection, QString sort,
                     QWidget* parent = nullptr);
    void cmdOK_Click() override;
    LabelKind kind() const { return kind_; }

private:
    LabelKind kind_;
};

class frmMailingLabel : public BatchLabelDialog {
    Q_OBJECT
public:
    frmMailingLabel(app::AppState& state, ReportRunning& runner, QString selection, QString sort,
                    QWidget* parent = nullptr)
        : BatchLabelDialog(state, runner, LabelKind::Client, std::move(selection), std::move(sort), parent)
    {
        setObjectName("frmMailingLabel");
    }
};

class frmInvMailingLabel : public BatchLabelDialog {
    Q_OBJECT
public:
    frmInvMailingLabel(app::AppState& state, ReportRunning& runner, QString selection, QString sort,
                       QWidget* parent = nullptr)
        : BatchLabelDialog(state, runner, LabelKind::Invoice, std::move(selection), std::move(sort), parent)
    {
        setObjectName("frmInvMailingLabel");
    }
};

// Shows the batch label dialog of its kind without blocking: a dialog of that
// kind that is still open comes to the front with its current sheet choice
// and takes the caller's selection and sort.
BatchLabelDialog* showBatchLabels(app::AppState& state, ReportRunning& runner, LabelKind kind,
                                  const QString& selection, const QString& sort, QWidget* parent = nullptr);

// One box of a sheet picture; a click chooses it.
class LabelBox : public QFrame {
    Q_OBJECT
public:
    LabelBox(int index, QWidget* parent);
    int index() const { return index_; }
    void setChosen(bool chosen);
    bool chosen() const { return chosen_; }
signals:
    void clicked(int index);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    int index_;
    bool chosen_ = false;
};

// The single label at a chosen position, sent straight to the printer.
class frmMailLblClient : public LabelDialogBase {
    Q_OBJECT
public:
    frmMailLblClient(app::AppState& state, ReportRunning& runner, QString selection, QString sort,
                     QWidget* parent = nullptr);

    void LoadLabels() override;
    void LoadMargins();
    void cboLabelType_Click() override;
    void Activate();
    void Box_Click(int picture, int index);
    void cmdOK_Click() override;

    int labelPosition() const { return labelPosition_; }
    double topMargin() const { return topMargin_; }
    double leftMargin() const { return leftMargin_; }
    // The picture shown (index into labelPictures()), -1 for none.
    int shownPicture() const;
    QGroupBox* picture(int i) const { return pictures_.at(i); }
    LabelBox* box(int picture, int index) const { return boxes_.at(picture).at(index); }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildPictures();
    QList<QGroupBox*> pictures_;
    QList<QList<LabelBox*>> boxes_;
    int labelPosition_ = 0;
    double topMargin_ = 0;
    double leftMargin_ = 0;
};

} // namespace output

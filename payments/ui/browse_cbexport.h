#pragma once

#include <memory>

#include <QHash>

#include "core/brwgroup.h"
#include "core/drequest.h"
#include "payments/cbexportselection.h"
#include "payments/clientbanksettings.h"
#include "platform/tablerowsource.h"
#include "platform/ui/windowprocedure.h"

class DateSpinBox;
class ListView;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TableManagers;

// The export of payment orders to the bank's client software. The query
// gathers the unwired documents of the period around the working date into
// the window's own list (checked before printing when the settings ask so,
// between short batches, so the window never freezes); the user marks the
// ones to send (Space, F8 for a range, Ctrl+A / Ctrl+D / Ctrl+I) and
// "Экспорт" writes them into the exchange file. The second tab keeps the
// settings file.
class Browse_CBExport final : public WindowProcedure
{
    Q_OBJECT

public:
    // Fields of the list's rows, in the order the layout names them.
    enum Field {
        F_COLOR = 1, F_SELECT, F_COUNT, F_DATE, F_DN, F_NCLIENT, F_SUMMA, F_OPER, F_ZAKAZ, F_NENT, F_NVID, F_REMARK
    };
    // Icon values of the selection column.
    enum SelectIcon { NoIcon = 0, AnchorIcon = 1, SelectedIcon = 2 };

    explicit Browse_CBExport(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Browse_CBExport() override;

    ListView *list() const { return m_list; }
    CBExportSelection &selection() { return *m_selection; }
    QTabWidget *sheet() const { return m_sheet; }
    QPushButton *button(const QString &id) const;
    QLabel *indicatorsLabel() const { return m_indicators; }
    DateSpinBox *startDate() const { return m_dateS; }
    DateSpinBox *endDate() const { return m_dateE; }
    QSpinBox *minusDays() const { return m_minusD; }
    QSpinBox *plusDays() const { return m_plusD; }
    QLineEdit *fileField() const { return m_file; }
    QCheckBox *checkClientBox() const { return m_checkClient; }
    QCheckBox *markerBox() const { return m_fColor; }
    QSpinBox *markerNumber() const { return m_color; }
    QFrame *markerSwatch() const { return m_box; }
    bool isQuerying() const { return m_querying; }

    // The settings as the tab shows them.
    ClientBankSettings settings() const;
    void showSettings(const ClientBankSettings &s);

    // The commands.
    void runQuery();
    void exportDocuments();
    void clearList();
    void printDocument();
    Completion focusListOnReturn();
    void viewDocument();
    void viewClient();
    void toggleCurrent(int move = 0);
    void rangeSelect();
    void markAll(int mode);
    void refreshList();
    void saveSettings();
    void chooseFile();
    void choosePeriod();
    void chooseMarker();

    // The popup menu as it would show (tests read its items).
    QMenu *buildMenu(QWidget *parent);

Q_SIGNALS:
    void queryFinished();

protected:
    bool setUp() override;
    void tearDown() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *buildOperationTab();
    QWidget *buildSettingsTab();
    void queryStep();
    void finishQuery();
    void afterMarking();
    void updateButtons();
    void updateCurrentInfo();
    void reread();
    bool listHasRows() const;
    bool needRows();
    std::optional<TableRow<DRequest>> currentRow() const;
    QPushButton *addButton(const QString &id, const QString &text, const QString &tip, const QString &icon = {});
    TableManagers *tables();

    std::unique_ptr<CBExportSelection> m_selection;
    std::unique_ptr<TableRowSource<DRequest>> m_source;
    BrwGroup m_layout;
    bool m_querying = false;

    QTabWidget *m_sheet = nullptr;
    ListView *m_list = nullptr;
    DateSpinBox *m_dateS = nullptr;
    DateSpinBox *m_dateE = nullptr;
    QLabel *m_indicators = nullptr;
    QLineEdit *m_client = nullptr;
    QLineEdit *m_inn = nullptr;
    QSpinBox *m_minusD = nullptr;
    QSpinBox *m_plusD = nullptr;
    QLineEdit *m_file = nullptr;
    QCheckBox *m_checkClient = nullptr;
    QCheckBox *m_fColor = nullptr;
    QSpinBox *m_color = nullptr;
    QFrame *m_box = nullptr;
    QLabel *m_colorLabel = nullptr;
    QHash<QString, QPushButton *> m_buttons;
};

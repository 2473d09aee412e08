#pragma once

#include <memory>

#include <QHash>
#include <QPointer>

#include "core/bikcode.h"
#include "core/ui/listwindow.h"
#include "platform/daynumber.h"
#include "platform/settings.h"
#include "platform/table.h"
#include "platform/tablerowsource.h"
#include "platform/ui/togglelistsize.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TableManagers;

// The BIK bank directory: by BIK, by correspondent account, by name (typed
// into the list) and by town (picked from the town list; nothing is listed
// before a town is picked). "Обновить БИК" replaces the directory from the
// public site or a file; "Изменить" edits the current bank in the row. In
// select mode (the counterparty card's bank picker) it answers 1 with the
// chosen TableRow<BIKCode>.
class Browse_BIK final : public ListWindow
{
    Q_OBJECT

public:
    enum Tab { BikTab = 0, KsTab, NameTab, TownTab };
    // Fields of the rows: the ten columns, then the town number.
    enum Field { F_NEWNUM = 1, F_KSNP, F_NAMEP, F_DATEIN, F_RKC, F_REGN, F_TELEF, F_ADR, F_SRVCS, F_SWIFT, F_TOWN };

    explicit Browse_BIK(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Browse_BIK() override;

    static Setting<int> visionSetting();

    QLineEdit *bikField() const { return m_lbik; }
    QLineEdit *ksField() const { return m_lks; }
    QComboBox *townList() const { return m_towns; }
    QLabel *infoLabel() const { return m_info; }
    DayNumber directoryDate() const { return m_date; }
    qint32 town() const { return m_town; }
    std::optional<TableRow<BIKCode>> currentBank() const;

    // The town list's pick: the town number (0 lists nothing).
    void setTown(qint32 number);
    // "Обновить БИК": the load dialog; the list follows a committed load.
    void refreshDirectory();
    // The end of a load: `date` is 0 when nothing was loaded.
    void loadDone(DayNumber date, int countBefore);
    // "Изменить": the current row becomes editable in place.
    void changeBank();
    bool isEditing() const { return !m_editors.isEmpty(); }
    // The row's edit field of a field (F_NEWNUM ...), while editing.
    QLineEdit *editor(int field) const { return m_editors.value(field); }
    // Writes the edited row; false when the file manager refused it.
    bool commitEdit();
    void cancelEdit();

protected:
    bool declareList() override;
    bool setUp() override;
    void tearDown() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTab(int tab);
    void applyRange();
    void loadTowns();
    void readDirectoryDate();
    void showDate();
    int bankCount();
    void buildFields();
    TableManagers *tables();

    std::unique_ptr<TableRowSource<BIKCode>> m_source;
    int m_tab = BikTab;
    qint32 m_town = 0;
    DayNumber m_date = 0;
    ToggleListState m_toggle;
    std::optional<TableRow<BIKCode>> m_editing;
    QHash<int, QLineEdit *> m_editors;
    bool m_loading = false;

    QLineEdit *m_lbik = nullptr;
    QLineEdit *m_lks = nullptr;
    QComboBox *m_towns = nullptr;
    QWidget *m_townBox = nullptr;
    QLabel *m_info = nullptr;
    QPushButton *m_vision = nullptr;
};

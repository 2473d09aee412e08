#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QPalette>
#include <QPointer>

#include "core/ui/listwindow.h"
#include "counterparties/companyrowsource.h"
#include "counterparties/dadatasearch.h"
#include "counterparties/xlsxexportclass.h"
#include "platform/settings.h"
#include "platform/ui/togglelistsize.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SecretStore;

// The company-data search ("Запрос выписки из ЕГРЮЛ"): a query with region,
// status and form filters, up to 20 companies of the state register in a
// list, one company's card, an XLSX extract of the list, and in pick mode
// the chosen company for the caller.
//
// Parameters: the mode ("1" pick, anything else look-up) and the query. A
// pick answers 1 with the DaDataCompany; closing otherwise answers 2.
//
// The request runs on a worker thread; meanwhile "Запрос" is disabled and
// Esc cancels it. The access key comes from the system keyring; with none,
// or no usable keyring, or after the service refused it (401, 403), the
// window asks for it in a masked entry and keeps it in the keyring.
class Browse_DaData final : public ListWindow
{
    Q_OBJECT

public:
    explicit Browse_DaData(const ProcedureCall &call, QWidget *parent = nullptr);
    ~Browse_DaData() override;

    static Setting<int> visionSetting();
    // Where the key lives in the keyring.
    static QString keyName();

    bool isPickMode() const { return m_mode == 1; }
    // A query is under way: waiting for the key or for the service.
    bool isRequestRunning() const { return m_running || m_keyPending; }
    QLineEdit *queryField() const { return m_query; }
    QComboBox *regionField() const { return m_region; }
    QComboBox *statusField() const { return m_status; }
    QRadioButton *formButton(int form) const;
    QLabel *infoLabel() const { return m_info; }
    QLineEdit *addressField() const { return m_address; }
    QLineEdit *companyStatusField() const { return m_companyStatus; }
    const CompanyRowSource &rows() const { return m_source; }
    DayNumber registerDate() const { return m_registerDate; }
    // The overall time-out of one request (tests shorten it).
    DaDataOptions &options() { return m_options; }

    // The buttons' commands.
    void query();
    void clearQuery();
    void clearAll();
    void viewCurrent();
    void exportList();
    void pickCurrent();
    void cancelRequest();

    // The key typed into the masked entry: kept in the keyring and used.
    void keyEntered(const QString &key);

Q_SIGNALS:
    void queryFinished();
    // The masked entry is open and waits for the key.
    void keyRequested();

protected:
    bool declareList() override;
    bool setUp() override;
    void tearDown() override;
    bool confirmClose() override;
    void rowActivated(int row) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Shared
    {
        std::atomic_bool cancel{false};
    };

    void buildFields();
    void withKey(std::function<void()> go);
    void askKey(const QString &why);
    void startWorker();
    void queryDone(const DaDataSearch::Outcome &outcome, const QString &query);
    void updateButtons();
    void showCurrent();
    void paintQuery(bool focused);
    std::optional<DaDataCompany> currentCompany() const;

    int m_mode = 2;
    CompanyRowSource m_source;
    XlsxExportClass m_xlsx;
    DaDataOptions m_options;
    std::shared_ptr<Shared> m_shared;
    SecretStore *m_secrets = nullptr;
    QString m_key;
    bool m_askKey = false;
    bool m_running = false;       // the worker is out
    bool m_keyPending = false;    // waiting for the keyring or the masked entry
    std::function<void()> m_afterKey;
    DayNumber m_registerDate = 0;
    int m_queryRegion = 0;

    QLineEdit *m_query = nullptr;
    QPalette m_queryPalette;
    QPushButton *m_clearFind = nullptr;
    QComboBox *m_region = nullptr;
    QComboBox *m_status = nullptr;
    QButtonGroup *m_form = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_companyStatus = nullptr;
    QLabel *m_info = nullptr;
    QPushButton *m_vision = nullptr;
    ToggleListState m_toggle;
};

#pragma once

#include <array>
#include <atomic>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/daynumber.h"
#include "platform/messagebox.h"
#include "platform/settings.h"

// The company-data suggestion service: a version request (the actuality
// date of the state register) and party requests (companies and sole
// proprietors by a query with filters), JSON over HTTPS.
//
// The calls block until the answer, an error, the overall time-out or a
// cancel: run them on a worker thread. Nothing here shows a box on its own:
// the texts for the user collect in messages(), and the GUI thread shows
// them with DaDataMessage() once the call is back. The access key is
// masked ("*** ВАШ КЛЮЧ ДОСТУПА В СЕРВИС ***", case ignored) in every text
// the client shows or writes.

// The contact settings of one client.
struct DaDataContact
{
    QString SAPIKEY;             // the access key (from the keyring)
    int LDEBUGCODEPAGE = -1;     // code page of the debug files; -1 writes none
    bool BSILENTMODE = false;    // no message for service (HTTP) errors
    bool BSILENTCURL = false;    // no message for transfer and set-up errors
};

// A party request; empty texts and zero numbers are not sent.
struct DaDataPartyRequest
{
    QString QUERY;               // cut to 120 characters
    int COUNT = 0;               // up to 20
    QString TYPE;                // "LEGAL", "INDIVIDUAL" or empty
    std::array<QString, 3> STATUS;
    std::array<QString, 3> OKVED;
    std::array<QString, 3> LOCATIONS;        // kladr_id of each location
    std::array<QString, 3> LOCATIONS_BOOST;
};

// One suggestion of an answer, as far as the program reads it.
struct DaDataSuggestion
{
    QString UNRESTRICTED_VALUE;
    qint64 BRANCH_COUNT = 0;
    QString BRANCH_TYPE, INN, KPP, OGRN, OKPO, OKVED, TYPE, OKATO, OKTMO;
    QString PHONES, EMAILS;
    qint64 OGRN_DATE = 0;                    // milliseconds since 01.01.1970 UTC
    QString MANAGEMENT_NAME, MANAGEMENT_POST;
    qint64 ACTUALITY_DATE = 0, REGISTRATION_DATE = 0, LIQUIDATION_DATE = 0;
    QString STATUS;
    QString ADDRESS;                         // address.unrestricted_value
    QString GEO_LAT, GEO_LON;
};

struct DaDataPartyAnswer
{
    QList<DaDataSuggestion> SUGGESTIONS;     // at most 20
};

// The company record the search window shows and hands back.
struct DaDataCompany
{
    QString DANAME;       // 255
    QString DAINN;        // 19
    QString DAKPP;        // 19
    QString DAOGRN;       // 20
    QString DALIZO;       // "ЮЛ", "ИП", "??"; a pick hands back one letter
    QString DAADDRESS;    // 255
    DayNumber DAACTDATE = 0;
    DayNumber DAREGDATE = 0;
    DayNumber DALIQDATE = 0;
    QString DASTATUS;     // 20
    QString DADIR;        // 80
    QString DADOL;        // 80
    qint32 DABCOUNT = 0;
    QString DABTYPE;      // 20
    QString DAOKVED;      // 80
    QString DAOKPO;       // 20
    QString DAOKATO;      // 20
    QString DAOKTMO;      // 20
    quint8 DASRF = 0;
    QString DALAT;        // 20
    QString DALON;        // 20
    DayNumber DAOGRDATE = 0;

    bool operator==(const DaDataCompany &) const = default;
};

struct DaDataOptions
{
    int connectTimeoutMs = 20000;
    int timeoutMs = 60000;                   // the whole request
    const std::atomic_bool *cancel = nullptr;
};

class DaDataClient
{
public:
    explicit DaDataClient(DaDataOptions options = {});

    // Copies the contact settings; always 1.
    int SetContact(const DaDataContact &contact);

    // The register's actuality date ("ЕГРЮЛ"), or 0.
    DayNumber DaData_Version();
    // 1 when the answer came with status 200 and was read into `answer`.
    int DaData_Party(const DaDataPartyRequest &request, DaDataPartyAnswer &answer);

    // The texts for DaDataMessage, in order, since the client was made.
    const QStringList &messages() const { return m_messages; }
    // The HTTP status of the last request (0 when no answer came).
    int lastStatus() const { return m_lastStatus; }
    // libcurl's result of the last transfer (0: completed).
    int LCURRESULT() const { return m_curlResult; }
    // The last answer body as received.
    const QByteArray &responseBuffer() const { return m_response; }

    // The request body for a party request (lower-case keys; empty texts,
    // zero numbers, empty arrays and objects left out).
    static QByteArray partyRequestJson(const DaDataPartyRequest &request);
    // Reads a party answer; false when it is not a JSON object.
    static bool readPartyAnswer(const QByteArray &json, DaDataPartyAnswer &answer);
    // Every occurrence of `key` (case ignored) replaced by the mask; a blank
    // key changes nothing.
    static QString maskKey(const QString &text, const QString &key);
    // Milliseconds since 1970 as a day number, rounded to the nearest day
    // (a Moscow midnight, 21:00 UTC, is that day); 0 or less gives 0.
    static DayNumber dayFromMilliseconds(qint64 ms);

    // Configuration: the service's main host (version) and suggestions host
    // (party requests), the debug code page and the user agent.
    static Setting<QString> mainAddress();
    static Setting<QString> suggestionsAddress();
    static Setting<int> debugCodePage();
    static Setting<QString> userAgent();

private:
    enum class Method { Get, Post };
    // Sends one request; true with the parsed answer text in `json` on 200.
    bool Execute(const QString &place, Method method, const QString &url, const QByteArray &body, QByteArray &json);
    int CheckStatus(const QString &place, int curlCode, const QString &curlText);
    void debugFile(const QString &name, const QString &content);
    void message(const QString &text);

    DaDataOptions m_options;
    DaDataContact m_contact;
    QStringList m_messages;
    QByteArray m_response;
    int m_lastStatus = 0;
    int m_curlResult = 0;
};

// Fills `company` from one suggestion: 0 (and a cleared record) when its
// full name is empty, else 1.
int MapPartySuggestion(const DaDataSuggestion &suggestion, DaDataCompany &company);

// The client's message box: the caption "Интеграция DaData «Данные
// контрагентов»", the buttons "&1. Закрыть|&2. Копировать" and the text in
// a fixed-pitch face; "Копировать" puts the text on the clipboard with each
// "|" as CR LF. GUI thread only.
MessageRequest daDataMessageRequest(const QString &text);
void DaDataMessage(const QString &text);

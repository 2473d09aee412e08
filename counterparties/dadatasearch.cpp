/*
 * Carries the company search from the filter choices to the client record, apart from any window.
 * run() has partyRequest() turn the filters into a request, sends it through a DaDataClient of its
 * own and collects the mapped suggestions, the messages and the register date in an Outcome.
 * picked() then prepares a chosen row for handing back, and applyToClient() copies its details
 * into a Clients record. The remaining functions supply the lists of choices and the texts to
 * display. Because run() blocks during its requests, it belongs on a worker thread.
 */
#include "counterparties/dadatasearch.h"

#include "core/clients.h"
#include "platform/picture.h"

using namespace Qt::Literals::StringLiterals;

namespace DaDataSearch {

// The order is tied to statusSent(), which counts these entries from 1: the second, "
// Действующая", is its case 2. Insert or move an entry in both places together.
QStringList statusEntries()
{
    return {u" ВСЕ"_s, u" Действующая"_s, u" Ликвидируется"_s, u" Ликвидирована"_s, u" Банкротство"_s,
            u" Реорганизация"_s};
}

// Entry 1 (" ВСЕ") and numbers outside 2 to 6 give an empty text, which is not sent, so the search
// is not narrowed by status.
QString statusSent(int work)
{
    switch (work) {
    case 2: return u"ACTIVE"_s;
    case 3: return u"LIQUIDATING"_s;
    case 4: return u"LIQUIDATED"_s;
    case 5: return u"BANKRUPT"_s;
    case 6: return u"REORGANIZING"_s;
    default: return {};
    }
}

// The code is padded to two digits: 1 gives "01. Республика Адыгея (Адыгея)", 77 gives "77. г.
// Москва".
QString Region::entry() const
{
    return QString::number(code).rightJustified(2, u'0') + u". "_s + name;
}

// Built once on the first call, so the returned reference stays good for later callers. The codes
// have gaps after 79 (83 follows at index 80), so look a region up by its code and not by its
// position.
const QList<Region> &regions()
{
    static const QList<Region> list = {
        {0, u"НЕТ ДАННЫХ / ЛЮБОЙ СУБЪЕКТ РФ"_s},
        {1, u"Республика Адыгея (Адыгея)"_s},
        {2, u"Республика Башкортостан"_s},
        {3, u"Республика Бурятия"_s},
        {4, u"Республика Алтай"_s},
        {5, u"Республика Дагестан"_s},
        {6, u"Республика Ингушетия"_s},
        {7, u"Кабардино-Балкарская Республика"_s},
        {8, u"Республика Калмыкия"_s},
        {9, u"Карачаево-Черкесская Республика"_s},
        {10, u"Республика Карелия"_s},
        {11, u"Республика Коми"_s},
        {12, u"Республика Марий Эл"_s},
        {13, u"Республика Мордовия"_s},
        {14, u"Республика Саха (Якутия)"_s},
        {15, u"Республика Северная Осетия - Алания"_s},
        {16, u"Республика Татарстан (Татарстан)"_s},
        {17, u"Республика Тыва"_s},
        {18, u"Удмуртская Республика"_s},
        {19, u"Республика Хакасия"_s},
        {20, u"Чеченская Республика"_s},
        {21, u"Чувашская Республика - Чувашия"_s},
        {22, u"Алтайский край"_s},
        {23, u"Краснодарский край"_s},
        {24, u"Красноярский край"_s},
        {25, u"Приморский край"_s},
        {26, u"Ставропольский край"_s},
        {27, u"Хабаровский край"_s},
        {28, u"Амурская область"_s},
        {29, u"Архангельская область"_s},
        {30, u"Астраханская область"_s},
        {31, u"Белгородская область"_s},
        {32, u"Брянская область"_s},
        {33, u"Владимирская область"_s},
        {34, u"Волгоградская область"_s},
        {35, u"Вологодская область"_s},
        {36, u"Воронежская область"_s},
        {37, u"Ивановская область"_s},
        {38, u"Иркутская область"_s},
        {39, u"Калининградская область"_s},
        {40, u"Калужская область"_s},
        {41, u"Камчатский край"_s},
        {42, u"Кемеровская область - Кузбасс"_s},
        {43, u"Кировская область"_s},
        {44, u"Костромская область"_s},
        {45, u"Курганская область"_s},
        {46, u"Курская область"_s},
        {47, u"Ленинградская область"_s},
        {48, u"Липецкая область"_s},
        {49, u"Магаданская область"_s},
        {50, u"Московская область"_s},
        {51, u"Мурманская область"_s},
        {52, u"Нижегородская область"_s},
        {53, u"Новгородская область"_s},
        {54, u"Новосибирская область"_s},
        {55, u"Омская область"_s},
        {56, u"Оренбургская область"_s},
        {57, u"Орловская область"_s},
        {58, u"Пензенская область"_s},
        {59, u"Пермский край"_s},
        {60, u"Псковская область"_s},
        {61, u"Ростовская область"_s},
        {62, u"Рязанская область"_s},
        {63, u"Самарская область"_s},
        {64, u"Саратовская область"_s},
        {65, u"Сахалинская область"_s},
        {66, u"Свердловская область"_s},
        {67, u"Смоленская область"_s},
        {68, u"Тамбовская область"_s},
        {69, u"Тверская область"_s},
        {70, u"Томская область"_s},
        {71, u"Тульская область"_s},
        {72, u"Тюменская область"_s},
        {73, u"Ульяновская область"_s},
        {74, u"Челябинская область"_s},
        {75, u"Забайкальский край"_s},
        {76, u"Ярославская область"_s},
        {77, u"г. Москва"_s},
        {78, u"г. Санкт-Петербург"_s},
        {79, u"Еврейская автономная область"_s},
        {83, u"Ненецкий автономный округ"_s},
        {86, u"Ханты-Мансийский автономный округ - Югра"_s},
        {87, u"Чукотский автономный округ"_s},
        {89, u"Ямало-Ненецкий автономный округ"_s},
        {90, u"Запорожская область"_s},
        {91, u"Республика Крым"_s},
        {92, u"г. Севастополь"_s},
        {93, u"Донецкая Народная Республика"_s},
        {94, u"Луганская Народная Республика"_s},
        {95, u"Херсонская область"_s},
        {99, u"Иные территории, в т.ч. г. Байконур"_s},
    };
    return list;
}

DaDataPartyRequest partyRequest(const Filters &filters)
{
    DaDataPartyRequest r;
    // Trimming comes before the cut, so leading blanks do not use up the 120 characters.
    r.QUERY = filters.query.trimmed().left(120);
    r.COUNT = 20;
    // Any form other than 0 or 1 leaves TYPE empty, and companies and sole proprietors are both
    // searched.
    if (filters.form == 0)
        r.TYPE = u"LEGAL"_s;
    else if (filters.form == 1)
        r.TYPE = u"INDIVIDUAL"_s;
    r.STATUS[0] = statusSent(filters.work);
    // Region 5 is sent as "05" and 77 as "77". Zero, the "any region" entry, and numbers outside 1
    // to 99 set no location.
    if (filters.region > 0 && filters.region <= 99)
        r.LOCATIONS[0] = QString::number(filters.region).rightJustified(2, u'0');
    return r;
}

Outcome run(const Filters &filters, const DaDataContact &contact, DayNumber registerDate,
            const DaDataOptions &options)
{
    Outcome out;
    out.registerDate = registerDate;
    const DaDataPartyRequest request = partyRequest(filters);
    // A blank query ends here without a request; the caller's register date still goes back.
    if (request.QUERY.isEmpty())
        return out;
    DaDataClient client(options);
    client.SetContact(contact);
    DaDataPartyAnswer answer;
    if (client.DaData_Party(request, answer)) {
        for (const DaDataSuggestion &s : answer.SUGGESTIONS) {
            DaDataCompany company;
            // The first suggestion without a full name ends the list: the rows before it are kept,
            // and those after it are not read.
            if (!MapPartySuggestion(s, company))
                break;
            // "ЮЛ" becomes "Ю" and "ИП" becomes "И", the one-letter form applyToClient() compares
            // with.
            company.DALIZO = company.DALIZO.left(1);
            out.rows.append(company);
        }
    }
    // Read now, because DaData_Version() below is a request too and would replace the status of
    // the party request.
    const int refused = client.lastStatus();
    out.keyRefused = refused == 401 || refused == 403;
    // `cancel` may be null, meaning the call cannot be cancelled. Loaded after the party request,
    // so a cancel during it also keeps the version request from being sent.
    out.cancelled = options.cancel && options.cancel->load();
    // After a transfer failure a second request would only wait as long
    // again and say the same.
    if (!out.registerDate && !out.cancelled && !out.keyRefused && client.LCURRESULT() == 0)
        out.registerDate = client.DaData_Version();
    // Taken last, so that texts from the version request are included.
    out.messages = client.messages();
    return out;
}

QString infoLine(qsizetype rows, DayNumber registerDate)
{
    if (rows == 0)
        return u"Нет данных по запросу"_s;
    // 20 is also the COUNT that partyRequest() asks for, so a full list may have been cut short
    // and the user is told to narrow the query. Seven rows give "Всего найдено: 7".
    const QString found = rows >= 20 ? u"Показано: 20 (Уточните запрос !)"_s
                                     : u"Всего найдено: "_s + QString::number(rows);
    if (!registerDate)
        return found;
    return u"Актуальность: "_s + Picture::parse(u"@d06.").formatDate(registerDate) + u" г., "_s + found;
}

QString nothingFound(const QString &query)
{
    return u"По запросу: "_s + query.trimmed() + u" в справочнике ЕГРЮЛ / ЕГРИП нет информации !"_s;
}

DaDataCompany picked(const Row &row, int region)
{
    DaDataCompany c = row;
    // The region is the caller's, not one read from the company's address. Bounding it first keeps
    // the narrowing to quint8 from wrapping: -1 becomes 0 and 300 becomes 99.
    c.DASRF = quint8(qBound(0, region, 99));
    c.DAOKATO.clear();
    c.DAOKTMO.clear();
    c.DALAT.clear();
    c.DALON.clear();
    c.DAOGRDATE = 0;
    return c;
}

// Overwrites six fields and leaves the rest of the record as it was. Both flags are set either
// way, so a company without a liquidation date resets BLACKLIS to 0.
void applyToClient(const DaDataCompany &company, Clients &client)
{
    client.PAY_1 = company.DANAME;
    client.INN = company.DAINN;
    client.KPP = company.DAKPP;
    client.ADRESS = company.DAADDRESS.left(100);
    client.BLACKLIS = company.DALIQDATE != 0 ? 1 : 0;
    // Needs the one-letter form made in run(); an uncut "ИП" would give 0.
    client.FIZIK = company.DALIZO == u"И"_s ? 1 : 0;
}

// Looks at the first letter alone, so "Ю" and "ЮЛ" both work; an empty text or "?" gets the
// general caption.
QString viewTabText(const QString &typeLetter)
{
    if (typeLetter.startsWith(u'Ю'))
        return u" Юридическое лицо "_s;
    if (typeLetter.startsWith(u'И'))
        return u" Индивидуальный предприниматель "_s;
    return u" Реквизиты "_s;
}

QString viewInfoLine(DayNumber actualityDate)
{
    if (!actualityDate)
        return u"Нет данных о дате актуальности данных"_s;
    return u"Данные актуальны на "_s + Picture::parse(u"@d06.").formatDate(actualityDate) + u" г."_s;
}

} // namespace DaDataSearch

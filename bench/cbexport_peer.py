"""The client-bank exchange file of every payment order in a data file,
written the way a short script would: one query that joins the documents with
their payer, recipient, payment kind and the banks' towns, the lines put
together in a list and written in CP1251 at once.

bench/exchange_bench runs it with /usr/bin/python3 beside the program's own
export of the same documents and compares the two files.

    cbexport_peer.py DATAFILE OUTFILE WORKDATE TIME PERIODSTART PERIODEND

The dates are dd.mm.yyyy, the time hh:mm:ss.
"""

import datetime
import sqlite3
import sys

QUERY = """
SELECT v.DATEX, v.NOMER, v.S1, v.QU1, v.ERASE_2, v.ERASE_3, v.STATUS, v.REMARK_1,
       p.INN, p.KPP, p.PAY_1, p.BANK1, p.BIK1, p.COUNT1, p.COUNT2,
       r.INN, r.KPP, r.PAY_1, r.BANK1, r.BIK1, r.COUNT1, r.COUNT2,
       c.NAME, pt.NAME, rt.NAME
  FROM Vesk1 v
  LEFT JOIN Client2 p ON p.NOMER = v.PAY
  LEFT JOIN Client2 r ON r.NOMER = v.POTREB
  LEFT JOIN Chem1 c ON c.NUMBER = v.CHEM_VID
  LEFT JOIN BIKCode4 pb ON pb.NEWNUM = substr(ltrim(p.BIK1), 1, 9)
  LEFT JOIN BIKTown2 pt ON pt.NUMBER = pb.TOWN
  LEFT JOIN BIKCode4 rb ON rb.NEWNUM = substr(ltrim(r.BIK1), 1, 9)
  LEFT JOIN BIKTown2 rt ON rt.NUMBER = rb.TOWN
 ORDER BY v.DATEX, v.NOMER
"""

# Day numbers count from 28.12.1800.
EPOCH = datetime.date(1800, 12, 28)


def fold(a, b):
    a, b = a.casefold(), b.casefold()
    return (a > b) - (a < b)


def day_text(day):
    return (EPOCH + datetime.timedelta(days=day)).strftime("%d.%m.%Y")


def money(kopecks):
    sign = "-" if kopecks < 0 else ""
    kopecks = abs(kopecks)
    return "%s%d.%02d" % (sign, kopecks // 100, kopecks % 100)


def main(argv):
    data, out, work_date, time, start, end = argv[1:7]
    con = sqlite3.connect("file:%s?mode=ro" % data, uri=True)
    # The text keys are declared with the program's collation.
    con.create_collation("RUFOLD", fold)
    rows = con.execute(QUERY).fetchall()
    con.close()

    lines = []
    add = lines.append
    accounts = []
    for (datex, nomer, s1, qu1, code, erase3, status, remark,
         pinn, pkpp, pname, pbank, pbik, pacc, pcorr,
         rinn, rkpp, rname, rbank, rbik, racc, rcorr,
         kind, ptown, rtown) in rows:
        if pacc not in accounts:
            accounts.append(pacc)
        add("СекцияДокумент=Платежное поручение")
        add("Номер=%d" % nomer)
        add("Дата=" + day_text(datex))
        add("Сумма=" + money(s1))
        add("ПлательщикСчет=" + pacc)
        add("ПлательщикИНН=" + pinn)
        add("ПлательщикКПП=" + pkpp)
        add("Плательщик=ИНН %s %s" % (pinn, pname))
        add("Плательщик1=" + pname)
        add("ПлательщикБанк2=" + (ptown or ""))
        add("ПлательщикРасчСчет=" + pacc)
        add("ПлательщикБанк1=" + pbank)
        add("ПлательщикБИК=" + pbik)
        add("ПлательщикКорсчет=" + pcorr)
        add("ПолучательСчет=" + racc)
        add("ПолучательИНН=" + rinn)
        add("ПолучательКПП=" + rkpp)
        add("Получатель=ИНН %s %s" % (rinn, rname))
        add("Получатель1=" + rname)
        add("ПолучательРасчСчет=" + racc)
        add("ПолучательБанк1=" + rbank)
        add("ПолучательБанк2=" + (rtown or ""))
        add("ПолучательБИК=" + rbik)
        add("ПолучательКорсчет=" + rcorr)
        add("ВидПлатежа=" + ("" if erase3 else (kind or "")))
        add("ВидОплаты=01")
        add("Очередность=%d" % qu1)
        if status:
            add("СтатусСоставителя=%02d" % status)
            add("ПоказательКБК=" + remark[800:840].strip())
            add("ОКАТО=" + remark[840:880].strip())
            add("ПоказательОснования=" + remark[880:890].strip())
            add("ПоказательПериода=" + remark[890:910].strip())
            add("ПоказательНомера=" + remark[910:940].strip())
            add("ПоказательДаты=" + remark[940:960].strip())
            add("ПоказательТипа=" + remark[960:970].strip())
        purpose = remark[:800].strip().replace("\r\n", " ")
        add("НазначениеПлатежа=" + purpose[:232])
        for n in range(5):
            add("НазначениеПлатежа%d=%s" % (n + 1, purpose[n * 50:n * 50 + 50].strip()))
        add("Код=" + code)
        add("КонецДокумента")

    head = ["1CClientBankExchange", "ВерсияФормата=1.02", "Кодировка=Windows",
            "Отправитель=Orlam \"Кирлепа\"", "Получатель=Система \"iBank 2\"",
            "ДатаСоздания=" + work_date, "ВремяСоздания=" + time,
            "ДатаНачала=" + start, "ДатаКонца=" + end]
    head += ["РасчСчет=" + a for a in accounts]
    head.append("Документ=Платежное поручение")
    text = "\r\n".join(head + lines + ["КонецФайла"]) + "\r\n"
    with open(out, "wb") as f:
        f.write(text.encode("cp1251"))


if __name__ == "__main__":
    main(sys.argv)

/*
 * Exercises the list of settings variants, its form and the procedure that restores defaults,
 * against real tables. Forms are opened through a calling window or from the list, driven by
 * simulated clicks, and then judged by the rows left in the table and by the response given to the
 * caller. Message boxes are answered from a script, so an answer has to be queued before the step
 * that raises the question. The last tests follow a change on to the main frame, through its
 * caption or a notification.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

#include "core/brwset.h"
#include "core/clients.h"
#include "core/corewindowresources.h"
#include "core/ui/browse_setup.h"
#include "core/ui/form_setup.h"
#include "core/ui/mainframe.h"
#include "core/framestartdata.h"
#include "core/ui/restoredefaults.h"
#include "platform/ui/listview.h"
#include "platform/ui/notification.h"
#include "setupwindowsfixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Adds to the shared window fixture the two steps that these tests repeat: opening the form for a
// request and storing a firm.
class SetupVariantWindowsTest : public SetupWindowsTest
{
protected:
    // Calls the form as another window would and returns the newest form on screen, or null if the
    // request was settled without one. The result is filled in only when the form closes, so the
    // variable behind it must outlive the form.
    Form_Setup *openForm(int request, const TableRow<::SetUp> &row, ProcedureResult *result = nullptr)
    {
        PickerCaller *caller = openCaller();
        caller->callProcedure(u"Form_Setup"_s, request, row, [result](const ProcedureResult &r) {
            if (result)
                *result = r;
        });
        return newest<Form_Setup>();
    }
    void addFirm(qint32 number, const QString &name, quint8 home)
    {
        Clients c;
        c.NOMER = number;
        c.PAY_1 = name;
        // This flag alone separates the two firms in the insert test below: the firm with 1 is
        // offered in the form and the one with 0 is not.
        c.HOME = home;
        auto t = m_tables->table<Clients>();
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(t.value()->insert(c).ok());
    }
};

TEST_F(SetupVariantWindowsTest, InsertPrimesTheNewDefaultsAndSavesTheOptionsAsTenDigits)
{
    addFirm(70001, u"Своя фирма"_s, 1);
    addFirm(2, u"Чужая фирма"_s, 0);
    ProcedureResult result;
    // An empty row is passed, so the values checked below come from the form's own defaults.
    Form_Setup *form = openForm(Request::Insert, {}, &result);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), u"Добавить настройку ?"_s);
    EXPECT_EQ(form->tabs()->count(), 2);
    EXPECT_EQ(form->tabs()->tabText(1), u" &2. Платежные документы "_s);
    auto *name = qobject_cast<QLineEdit *>(form->control(u"SET:NAME"_s));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), u"Вариант настройки программы"_s);
    EXPECT_EQ(qobject_cast<QDoubleSpinBox *>(form->control(u"SET:NDS"_s))->value(), 22.0);
    EXPECT_EQ(qobject_cast<QDoubleSpinBox *>(form->control(u"SET:PROCENT_NALOG_2"_s))->value(), 22.0);
    EXPECT_EQ(qobject_cast<QComboBox *>(form->control(u"SET:FORMATS"_s))->currentIndex(), 13);
    auto *period = qobject_cast<QSpinBox *>(form->control(u"SET:PERIOD"_s));
    EXPECT_EQ(period->value(), 91);
    EXPECT_EQ(period->minimum(), 0);
    auto *firms = qobject_cast<QComboBox *>(form->control(u"LOC:NENT"_s));
    ASSERT_EQ(firms->count(), 1);   // own firms only

    // The field already holds the default name, so it is cleared first or the typed text would be
    // added to it.
    name->clear();
    type(name, u"Склад"_s);
    firms->setCurrentIndex(0);
    clickCheck(qobject_cast<QCheckBox *>(form->control(u"LOC:S8"_s)));
    clickCheck(form->optionButton(u"LOC:S7"_s, 3));
    QTest::mouseClick(form->okButton(), Qt::LeftButton);

    EXPECT_EQ(result.response, Response::Completed);
    const auto rows = variants();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rec.NAME, u"Склад"_s);
    // Each option is one digit at its own place: choice 3 of S7 gives the seventh digit, the
    // ticked S8 gives the eighth, and the untouched ones stay 0.
    EXPECT_EQ(rows[0].rec.SOTA, u"0000003100"_s);
    // The combo box shows a name, but the firm's number is stored. 70001 does not fit in 16 bits,
    // so a narrower field on the way would show here.
    EXPECT_EQ(rows[0].rec.PAY_OUT_DEFAULT, 70001);
    // A new variant does not become the current one, even when it is the only one in the table.
    EXPECT_EQ(rows[0].rec.CURRENTX, 0);
    EXPECT_EQ(rows[0].rec.AUTOX, 1);
    EXPECT_EQ(rows[0].rec.DOPOLN, u"Цены действительны в течение 5 банковских дней"_s);
}

TEST_F(SetupVariantWindowsTest, ChangeMendsABadOfficeSuiteDigitAndKeepsTheOthers)
{
    // The stored text has a third digit with no matching choice, a letter in eighth place, and
    // only nine characters.
    const TableRow<::SetUp> row = addVariant(u"Основная"_s, 1, u"9970001x0"_s);
    Form_Setup *form = openForm(Request::Change, row);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), u"Изменить настройку ?"_s);
    // The 7 in third place falls back to the first choice, while the valid 1 in seventh place is
    // still shown as stored.
    EXPECT_TRUE(form->optionButton(u"LOC:S3"_s, 0)->isChecked());
    EXPECT_EQ(form->optionButton(u"LOC:S3"_s, 0)->text(), u"DOCX (Microsoft Word)"_s);
    EXPECT_EQ(form->optionButton(u"LOC:S3"_s, 1)->text(), u"ODT (LibreOffice Writer)"_s);
    EXPECT_TRUE(form->optionButton(u"LOC:S7"_s, 1)->isChecked());
    auto *noKind = qobject_cast<QCheckBox *>(form->control(u"SET:NOPRINTVP"_s));
    clickCheck(noKind);
    // Ticking the box hides the field that depends on it at once, before anything is saved.
    EXPECT_TRUE(form->control(u"LOC:NCHEM"_s)->isHidden());
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    const auto rows = variants();
    ASSERT_EQ(rows.size(), 1u);
    // Traced from 9970001x0: the 7 becomes 0, the x becomes 0 and a tenth digit is added. The
    // other digits, among them both leading nines, stay as they were.
    EXPECT_EQ(rows[0].rec.SOTA, u"9900001000"_s);
    EXPECT_EQ(rows[0].rec.NOPRINTVP, 1);
    EXPECT_EQ(rows[0].rec.CURRENTX, 1);
}

TEST_F(SetupVariantWindowsTest, ViewModeOffersOnlyClose)
{
    const TableRow<::SetUp> row = addVariant(u"Основная"_s, 0);
    Form_Setup *form = openForm(Request::View, row);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), u"Просмотр настройки"_s);
    EXPECT_TRUE(form->okButton()->isHidden());
    EXPECT_EQ(form->cancelButton()->text(), u"Закрыть"_s);
    EXPECT_FALSE(form->control(u"SET:NAME"_s)->isEnabled());
    EXPECT_FALSE(form->control(u"SET:STATUS"_s)->isEnabled());
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    // The whole record is compared, so closing a view must not change a single field.
    EXPECT_EQ(variants().at(0).rec, row.rec);
}

TEST_F(SetupVariantWindowsTest, TheCurrentVariantIsNotDeleted)
{
    const TableRow<::SetUp> current = addVariant(u"Текущая"_s, 1);
    const TableRow<::SetUp> other = addVariant(u"Другая"_s, 0);
    // Queued first, because the refusal appears while the form is being opened.
    m_boxes->answer(MessageAnswer::Ok);
    Form_Setup *form = openForm(Request::Delete, current);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(m_boxes->last().text, u"Нельзя удалять текущую настройку программы !"_s);
    // The refused deletion turns into a view of the same variant, so the caller still gets a form
    // to close.
    EXPECT_EQ(form->mode(), Request::View);
    // Closes this form so that openForm() cannot find it again when the next call should open
    // none.
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(variants().size(), 2u);

    // Any other variant goes after the confirmation, without a form.
    m_boxes->answer(MessageAnswer::Yes);
    EXPECT_EQ(openForm(Request::Delete, other), nullptr);
    ASSERT_EQ(variants().size(), 1u);
    EXPECT_EQ(variants().at(0).rec.NAME, u"Текущая"_s);
}

TEST_F(SetupVariantWindowsTest, TheListCopiesAndMakesCurrent)
{
    addVariant(u"Первая"_s, 0, u"0000000100"_s);
    addVariant(u"Вторая"_s, 1);
    Launcher::instance().start(u"Browse_Setup"_s);
    auto *list = newest<Browse_Setup>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), u"Настройки программы"_s);
    EXPECT_EQ(list->list()->model()->rowCount(), 2);
    EXPECT_TRUE(list->button(u"copy"_s)->isEnabled());
    // There is no Form_Client yet: "Предприятие" waits for it.
    EXPECT_FALSE(list->button(u"viewent"_s)->isEnabled());

    // The list builds the menu and hands it over, so the unique_ptr has to delete it.
    std::unique_ptr<QMenu> menu(list->buildRowMenu(nullptr));
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << (a->isSeparator() ? u"-"_s : a->text());
    EXPECT_EQ(texts, (QStringList{u"Добавить\tIns"_s, u"Изменить\tCtrl+Enter"_s, u"Удалить\tDel"_s,
                                  u"Настройка\tF3"_s, u"-"_s, u"Копия"_s, u"Текущая"_s, u"-"_s, u"Предприятие"_s}));

    list->list()->setCurrentRow(0);
    QTest::mouseClick(list->button(u"current"_s), Qt::LeftButton);
    auto rows = variants();
    ASSERT_EQ(rows.size(), 2u);
    // The mark moves rather than being added: the old current variant loses it in the same step,
    // which leaves exactly one.
    EXPECT_EQ(rows[0].rec.CURRENTX, 1);
    EXPECT_EQ(rows[1].rec.CURRENTX, 0);
    // The list's own buffer follows the new current variant.
    EXPECT_EQ(list->resourcesAs<CoreWindowResources>()->setUp().NAME, u"Первая"_s);

    // The row is selected again, so the copy surely starts from the first variant whatever the
    // click on the other button did to the selection.
    list->list()->setCurrentRow(0);
    QTest::mouseClick(list->button(u"copy"_s), Qt::LeftButton);
    auto *form = newest<Form_Setup>();
    ASSERT_NE(form, nullptr);
    // The list is locked while its form is open and comes back when the form closes.
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(qobject_cast<QLineEdit *>(form->control(u"SET:NAME"_s))->text(), u"Первая"_s);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    EXPECT_TRUE(list->isEnabled());
    rows = variants();
    ASSERT_EQ(rows.size(), 3u);
    ::SetUp expected = rows[0].rec;
    // A copy matches its source in every field but two: it gets the next number, 3 after 1 and 2,
    // and it is not current although the source is.
    expected.AUTOX = 3;
    expected.CURRENTX = 0;
    EXPECT_EQ(rows[2].rec, expected);
    EXPECT_EQ(list->list()->model()->rowCount(), 3);
}

TEST_F(SetupVariantWindowsTest, TheFramesCaptionFollowsTheCurrentVariantsFirmAtOnce)
{
    addFirm(1, u"ООО Первая"_s, 1);
    addFirm(2, u"ООО Вторая"_s, 1);
    addVariant(u"Первая"_s, 0);
    // The current variant is tied to firm 2 by updating the stored row, and the update takes the
    // row as it was read together with the changed record.
    TableRow<::SetUp> second = addVariant(u"Вторая"_s, 1);
    ::SetUp changed = second.rec;
    changed.PAY_OUT_DEFAULT = 2;
    ASSERT_TRUE(setups()->update(second, changed).ok());

    // The frame takes its firm name from this function, which reads the start data anew on each
    // call. That is how a later change can reach the caption.
    Main frame(day(2026, 8, 21), [] {
        FrameInitData d;
        const FrameStartData start = frameStartData();
        if (start.firmFound)
            d.defaultFirmName = start.firmName;
        return d;
    });
    EXPECT_EQ(frame.windowTitle(), u"Orlam -> (ООО Вторая)"_s);
    Launcher::instance().start(u"Browse_Setup"_s);
    auto *list = newest<Browse_Setup>();
    ASSERT_NE(list, nullptr);
    list->list()->setCurrentRow(0);
    QTest::mouseClick(list->button(u"current"_s), Qt::LeftButton);
    // Checked straight after the click, with no events processed in between.
    EXPECT_EQ(frame.windowTitle(), u"Orlam -> (ООО Первая)"_s);

    // A firm changed in the current variant's form shows at once too.
    list->list()->setCurrentRow(0);
    QTest::mouseClick(list->button(u"change"_s), Qt::LeftButton);
    auto *form = newest<Form_Setup>();
    ASSERT_NE(form, nullptr);
    auto *firm = qobject_cast<QComboBox *>(form->control(u"LOC:NENT"_s));
    ASSERT_NE(firm, nullptr);
    // The items carry the firm's number as data, so the choice does not depend on the order of the
    // names.
    firm->setCurrentIndex(firm->findData(2));
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    // After a save in the form the caption is checked only once pending events have run.
    QApplication::processEvents();
    EXPECT_EQ(frame.windowTitle(), u"Orlam -> (ООО Вторая)"_s);
}

TEST_F(SetupVariantWindowsTest, F3OnAnEmptyListSaysSo)
{
    Launcher::instance().start(u"Browse_Setup"_s);
    auto *list = newest<Browse_Setup>();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->button(u"view"_s)->isEnabled());
    EXPECT_FALSE(list->button(u"current"_s)->isEnabled());
    m_boxes->answer(MessageAnswer::Ok);
    // Qt matches window shortcuts only in the active window, so the list is made active before the
    // key is sent.
    QApplication::setActiveWindow(list);
    QTest::keyClick(list->list()->table(), Qt::Key_F3);
    // The view button is disabled on an empty list, but the key still gets through and is answered
    // with a message.
    EXPECT_EQ(m_boxes->last().text, u"В текущем списке нет записей !"_s);
    EXPECT_EQ(newest<Browse_Setup>(), list);

    // An insert from the empty list.
    QTest::mouseClick(list->button(u"insert"_s), Qt::LeftButton);
    auto *form = newest<Form_Setup>();
    ASSERT_NE(form, nullptr);
    // The primed defaults are enough for a valid record, so the form can be saved without typing
    // anything.
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    EXPECT_EQ(list->list()->model()->rowCount(), 1);
    EXPECT_TRUE(list->button(u"view"_s)->isEnabled());
}

// The frame stands in as a widget that holds the MDI area and counts 1027.
class FrameStandIn final : public QWidget
{
public:
    FrameStandIn() : area(new QMdiArea(this)) {}
    QMdiArea *area;
    int defaults = 0;

protected:
    bool event(QEvent *e) override
    {
        // The type is tested before the cast, because events of other kinds also pass through here
        // and have no notification code.
        if (e->type() == NotificationEvent::eventType()
            && static_cast<NotificationEvent *>(e)->code() == Notify::FrameDefaults)
            ++defaults;
        // Counting does not consume the event; the widget still handles it as usual.
        return QWidget::event(e);
    }
};

TEST_F(SetupVariantWindowsTest, RestoreDefaultsKeepsTypedConfigurationAndTellsTheFrame)
{
    FrameStandIn frame;
    Launcher::instance().setMdiArea(frame.area);
    // Two settings of different kinds: this one is marked Config and must survive the restore,
    // while the window position below must go.
    const Setting<QString> address{"BaseUrl", "", "DaData", SettingKind::Config};
    const Setting<int> place{"XPos", 0, "Browse_Setup"};
    address.setValue(u"http://127.0.0.1:9"_s);
    place.setValue(40);
    BrwSet layout;
    layout.IDBROWSE = u"BrwSetup"_s;
    {
        // The inner scope closes these tables before the procedure starts, so the test keeps no
        // hold on them while the rows are removed.
        CoreWindowResources own;
        ASSERT_TRUE(own.tables().table<BrwSet>().value()->insert(layout).ok());
    }

    m_boxes->answer(MessageAnswer::No);
    EXPECT_EQ(Launcher::instance().start(u"RestoreDefaults"_s, {u"1"_s}), nullptr);
    // Runs pending events first, so that a count of 0 means no notification was sent and not that
    // one is still queued.
    QApplication::processEvents();
    EXPECT_EQ(frame.defaults, 0);
    EXPECT_TRUE(place.exists());
    EXPECT_EQ(m_boxes->last().caption, u"Вопрос"_s);
    // No is the default button, so pressing Enter without reading does not wipe the settings.
    EXPECT_EQ(m_boxes->last().effectiveDefault(), MessageAnswer::No);

    m_boxes->answer(MessageAnswer::Yes);
    Launcher::instance().start(u"RestoreDefaults"_s, {u"1"_s});
    QApplication::processEvents();
    EXPECT_EQ(frame.defaults, 1);
    EXPECT_FALSE(place.exists());
    EXPECT_EQ(address.value(), u"http://127.0.0.1:9"_s);
    CoreWindowResources own;
    auto first = own.tables().table<BrwSet>().value()->first(0);
    // A failed read and an empty table are told apart: the read must succeed and yield no row,
    // which shows that the stored layout is gone.
    ASSERT_TRUE(first.ok());
    EXPECT_FALSE(first.value().has_value());
    // The area dies with the local frame, so the launcher has to let go of it first.
    Launcher::instance().setMdiArea(nullptr);
}

} // namespace

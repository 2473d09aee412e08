/*
 * Runs a calculator with a paper tape beside it. CalcTapeEngine holds the number, the memory, the
 * tape and whether the tape is shown; the window sends it keys through press and redraws from it
 * in refresh. Controls are recorded once by place in design units, and layoutControls turns these
 * into pixels and fonts whenever the scale may have changed. The answer goes out once, from press
 * or from closeEvent, with m_answered guarding it, and both save the tape's visibility for the
 * next window.
 */
#include "output/ui/calctape.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

#include "output/ui/calctapeprint.h"
#include "platform/messagebox.h"
#include "platform/settings.h"
#include "platform/ui/contentfit.h"
#include "platform/ui/defaultprinter.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Key = CalcTapeEngine::Key;

// Shown with the tape when it is 1; any other value or none: without.
Setting<int> tapeShownSetting()
{
    return Setting<int>{u"_CalcType2_"_s, 0};
}

// The window's faces are sized against the 9-point face the design was made
// for, so they follow the program's scale.
QFont face(const QFont &base, double designPoints, bool bold)
{
    // Scales in proportion to the base font: 18 design points stay 18 on a 9-point base and become
    // 24 on a 12-point one. The base must have a point size, because Qt reports -1 for a font set
    // in pixels.
    QFont f = base;
    f.setFamily(u"DejaVu Sans"_s);   // Segoe UI
    f.setPointSizeF(base.pointSizeF() * designPoints / 9.0);
    f.setBold(bold);
    return f;
}

// x and y are design units, which dlu turns into pixels; the size is the same for all buttons and
// is set in addButton.
struct Pad
{
    Key key;
    int x;
    int y;
    const char16_t *caption;
    const char16_t *icon;
    const char16_t *tip;
};

// Columns stand 26 units apart and buttons are 24 wide, which leaves a gap of 2. The last column
// ends at 108 + 24 = 132, level with the right edge of the display (4 + 128).
const Pad Keypad[] = {
    {Key::MemoryClear, 4, 36, u"MC", u"", u"Очистить память"},
    {Key::MemoryRecall, 30, 36, u"MR", u"", u"Заменить текущий расчет\nзначением из памяти"},
    {Key::MemoryStore, 56, 36, u"MS", u"", u"В память - заменить содержимое\nпамяти текущим расчетом"},
    {Key::MemoryAdd, 82, 36, u"M+", u"", u"Добавить к памяти\nтекущий расчет"},
    {Key::MemorySubtract, 108, 36, u"M-", u"", u"Вычесть из памяти\nтекущий расчет"},
    {Key::ToggleTape, 4, 56, u"", u"~voucher.ico", u"Показать / скрыть ленту"},
    {Key::ClearEntry, 30, 56, u"CE", u"", u"Очистить расчет"},
    {Key::Clear, 56, 56, u"C", u"", u"Очистить все"},
    {Key::ChangeSign, 82, 56, u"+/-", u"", u"Сменить знак"},
    {Key::Backspace, 108, 56, u"", u"~backspace.ico", u"Удалить последний\nвведенный символ"},
    {Key::Digit7, 4, 78, u"7", u"", u"7"},
    {Key::Digit8, 30, 78, u"8", u"", u"8"},
    {Key::Digit9, 56, 78, u"9", u"", u"9"},
    {Key::Divide, 82, 78, u"/", u"", u"Разделить"},
    {Key::Percent, 108, 78, u"%", u"", u"%"},
    {Key::Digit4, 4, 98, u"4", u"", u"4"},
    {Key::Digit5, 30, 98, u"5", u"", u"5"},
    {Key::Digit6, 56, 98, u"6", u"", u"6"},
    {Key::Multiply, 82, 98, u"*", u"", u"Умножить"},
    {Key::Reciprocal, 108, 98, u"1/x", u"", u"Обратное значение"},
    {Key::Digit1, 4, 118, u"1", u"", u"1"},
    {Key::Digit2, 30, 118, u"2", u"", u"2"},
    {Key::Digit3, 56, 118, u"3", u"", u"3"},
    {Key::Subtract, 82, 118, u"-", u"", u"Вычесть"},
    {Key::Equals, 108, 118, u"=", u"", u"Расчет"},
    {Key::Ok, 4, 140, u"", u"~Ok.ico", u"Получить результат\n[Ctrl+Enter]"},
    {Key::Digit0, 30, 140, u"0", u"", u"0"},
    {Key::Point, 56, 140, u".", u"", u"Десятичная точка"},
    {Key::Add, 82, 140, u"+", u"", u"Сложить"},
    {Key::Cancel, 108, 140, u"", u"~Cancel.ico", u"Отменить расчет\nи закрыть калькулятор\n[Esc]"},
};

// The picture of a button: the program's picture of that design name, else
// the calculator's own.
QIcon iconFor(const QString &design)
{
    QIcon icon = ProgramIcon::named(design);
    static const QHash<QString, QString> own{
        {u"~voucher.ico"_s, u":/icons/voucher.svg"_s},
        {u"~backspace.ico"_s, u":/icons/calc-backspace.svg"_s},
        {u"~Ok.ico"_s, u":/icons/calc-ok.svg"_s},
        {u"~Cancel.ico"_s, u":/icons/calc-cancel.svg"_s},
        {u"~Cut.ico"_s, u":/icons/calc-cleartape.svg"_s},
        {u"~print32.ico"_s, u":/icons/print32.svg"_s},
    };
    // A design name missing from the list as well gives an icon without a picture.
    if (icon.isNull())
        icon = QIcon(own.value(design));
    return icon;
}

// The same physical key in the Russian layout (Qt gives a Cyrillic letter
// as its upper-case code).
bool isLetter(const QKeyEvent *e, int latin, int cyrillic)
{
    return e->key() == latin || e->key() == cyrillic;
}

} // namespace

// The engine starts with the tape as the last closed calculator left it. The setting is read once
// here and written again only on closing.
CalcTape::CalcTape(const ProcedureCall &call, QWidget *parent)
    : WindowProcedure(call, parent), m_engine(call.params.value(0), tapeShownSetting().value() == 1)
{
    setGuard(Guard::Register);
    setPresentation(Presentation::TopLevel);
}

CalcTape::~CalcTape() = default;

// Needs m_dluX and m_dluY, which layoutControls sets. With an average character 7 pixels wide and
// a font 16 high they are 1.75 and 2, so the button at (30, 78) sized 24 by 18 lands at (53, 156)
// sized 42 by 36.
QRect CalcTape::dlu(const QRect &u) const
{
    return QRect(qRound(u.x() * m_dluX), qRound(u.y() * m_dluY), qRound(u.width() * m_dluX),
                 qRound(u.height() * m_dluY));
}

// Only records the control; nothing moves until layoutControls runs. A control that skips this
// list gets neither a position nor a scaled font.
void CalcTape::place(QWidget *w, const QRect &units, double points, bool bold)
{
    m_placed.append({w, units, points, bold});
}

QPushButton *CalcTape::addButton(int x, int y, const QString &caption, const QString &icon, const QString &tip)
{
    auto *b = new QPushButton(this);
    if (!icon.isEmpty())
        b->setIcon(iconFor(icon));
    b->setText(caption);
    b->setToolTip(tip);
    // The focus must stay with the window, or the keyboard would stop working after a click.
    b->setFocusPolicy(Qt::NoFocus);
    place(b, QRect(x, y, 24, 18), 14, true);
    return b;
}

// Can be run again at will: it starts from the recorded design units and not from the present
// geometry, so repeated calls don't add up.
void CalcTape::layoutControls()
{
    const QFontMetricsF fm(font());
    m_dluX = fm.averageCharWidth() / 4.0;
    m_dluY = fm.height() / 8.0;
    for (const Placed &p : std::as_const(m_placed)) {
        p.widget->setGeometry(dlu(p.units));
        // Always starts from the full design size. fitFace only shrinks, so a face reduced at an
        // earlier scale would otherwise never grow back. The geometry and the font must both be
        // set before the fit, which compares the needed width with the actual one.
        QFont f = face(font(), p.points, p.bold);
        if (auto *b = qobject_cast<QPushButton *>(p.widget))
            b->setIconSize(QSize(qRound(12 * m_dluX), qRound(10 * m_dluY)));
        p.widget->setFont(f);
        fitFace(p.widget);
    }
    m_display->setContentsMargins(qRound(2 * m_dluX), 0, qRound(2 * m_dluX), 0);
    // Read after the loop, which has just given the tape its scaled font; the row height and the
    // width of the sign column follow from it.
    const QFontMetrics tfm(m_tape->font());
    m_tape->verticalHeader()->setDefaultSectionSize(tfm.height() + 2);
    m_tape->setColumnWidth(0, qRound(16 * m_dluX) + tfm.horizontalAdvance(u"+  %"_s));
    applyWidth();
}

void CalcTape::fitFace(QWidget *w)
{
    // A caption wider than its control takes a smaller face, so it shows whole.
    QFont f = w->font();
    // Goes down by half a point at a time and stops at 5 points or just below: 5.3 can still
    // become 4.8. A text too wide even then stays too wide, but the loop is sure to end.
    while (f.pointSizeF() > 5 && ContentFit::neededWidth(w) > w->width()) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        w->setFont(f);
    }
}

void CalcTape::showEvent(QShowEvent *event)
{
    // The program's scale is applied after the set-up: place everything again.
    layoutControls();
    WindowProcedure::showEvent(event);
}

bool CalcTape::setUp()
{
    setCaption(u"Калькулятор"_s);
    setObjectName(u"P1$CALCWINDOW"_s);

    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xDA, 0xE4, 0xEE));
    setPalette(pal);

    m_display = new QLabel(this);
    m_display->setObjectName(u"DISPLAY"_s);
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A QLabel doesn't paint its own background by default; without this the grey set below would
    // not show.
    m_display->setAutoFillBackground(true);
    QPalette dp = m_display->palette();
    dp.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    dp.setColor(QPalette::WindowText, Qt::white);
    m_display->setPalette(dp);
    place(m_display, QRect(4, 6, 128, 16), 18, true);

    m_memory = new QLabel(this);
    m_memory->setObjectName(u"MEMORY"_s);
    place(m_memory, QRect(4, 24, 128, 10), 11, true);

    for (const Pad &p : Keypad) {
        // The handler keeps its own copy of the key, and the button is filed under the key's
        // number.
        const Key key = p.key;
        QPushButton *b = addButton(p.x, p.y, QString::fromUtf16(p.caption), QString::fromUtf16(p.icon),
                                   QString::fromUtf16(p.tip));
        connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
        m_buttons.insert(int(key), b);
    }
    // These two stand under the tape and are not in the keypad table. Clearing goes through the
    // engine, while printing only reads its tape.
    m_clearTape = addButton(204, 140, QString(), u"~Cut.ico"_s, u"Очистить ленту"_s);
    connect(m_clearTape, &QPushButton::clicked, this, [this] { press(Key::ClearTape); });
    m_printTape = addButton(230, 140, QString(), u"~print32.ico"_s, u"Печать ленты\nна принтер"_s);
    connect(m_printTape, &QPushButton::clicked, this, &CalcTape::printTape);

    // The tape is for display only: no editing, no selection and no focus, so it can't take keys
    // away from the calculator.
    m_tape = new QTableWidget(0, 2, this);
    m_tape->setObjectName(u"TAPE"_s);
    m_tape->horizontalHeader()->hide();
    m_tape->verticalHeader()->hide();
    m_tape->setShowGrid(false);
    m_tape->setFocusPolicy(Qt::NoFocus);
    m_tape->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tape->setSelectionMode(QAbstractItemView::NoSelection);
    m_tape->setTextElideMode(Qt::ElideNone);
    m_tape->setWordWrap(false);
    m_tape->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette tp = m_tape->palette();
    tp.setColor(QPalette::Base, Qt::white);
    m_tape->setPalette(tp);
    // The sign column keeps the width layoutControls gives it, and the value column takes up the
    // rest.
    m_tape->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_tape->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    place(m_tape, QRect(143, 6, 110, 130), 11, false);

    setFocusPolicy(Qt::StrongFocus);
    // The order matters: layoutControls gives the display its width and the window its size,
    // refresh then fits the number to that width, and the centring below needs the final size.
    layoutControls();
    refresh();
    // Centred on where the window opens.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    return true;
}

// Showing or hiding the tape changes only the window's width; its controls keep their places and
// are never hidden. The fixed size also keeps the user from resizing the window.
void CalcTape::applyWidth()
{
    QSize size = dlu(QRect(0, 0, m_engine.tapeShown() ? WideWidth : NarrowWidth, Height)).size();
    // Never narrower than the caption.
    size.setWidth(std::max(size.width(), ContentFit::captionWidth(this)));
    setFixedSize(size);
}

void CalcTape::refresh()
{
    m_display->setText(m_engine.display());
    // The display's face is set back to its design size before each fit, so that after a long
    // number has shrunk it a short one is large again.
    for (const Placed &p : std::as_const(m_placed))
        if (p.widget == m_display) {
            m_display->setFont(face(font(), p.points, p.bold));
            fitFace(m_display);
        }
    m_memory->setText(m_engine.memoryShown() ? u"M"_s : QString());
    const QList<CalcTapeEngine::TapeLine> &lines = m_engine.tape();
    if (m_tape->rowCount() > lines.size())
        m_tape->setRowCount(0);
    const int from = m_tape->rowCount();
    m_tape->setRowCount(int(lines.size()));
    for (int i = from; i < lines.size(); ++i) {
        for (int c = 0; c < 2; ++c) {
            auto *item = new QTableWidgetItem(c == 0 ? lines.at(i).operation : lines.at(i).value);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes it when its row is removed.
            m_tape->setItem(i, c, item);
        }
    }
    if (!lines.isEmpty())
        m_tape->scrollToBottom();
}

// The way in for the keypad, the clear-tape button and most keyboard input. Printing, copying and
// pasting go round it.
void CalcTape::press(Key key)
{
    if (m_answered)
        return;
    // Remembered before the engine acts, so the window is resized only when this key really
    // switched the tape.
    const bool shown = m_engine.tapeShown();
    m_engine.press(key);
    if (m_engine.beeped())
        QApplication::beep();
    if (shown != m_engine.tapeShown())
        applyWidth();
    refresh();
    setFocus();
    if (m_engine.isClosed()) {
        // Set before finish: should a close follow from it, closeEvent must not send a second
        // answer with the initial value.
        m_answered = true;
        tapeShownSetting().setValue(m_engine.tapeShown() ? 1 : 0);
        finish(m_engine.accepted() ? Response::Completed : Response::Cancelled, m_engine.result());
    }
}

void CalcTape::printTape()
{
    QPrinter &printer = DefaultPrinter::printer();
    if (!CalcTapePrint::isUsable(printer)) {
        showMessage(u"Нет принтера для печати ленты.|Установите принтер в системе или выберите его|в меню \"Настройка принтера\"."_s);
        return;
    }
    // Prints the engine's lines and not the table's rows, so it works the same with the tape
    // hidden.
    const Result<void> done = CalcTapePrint::print(printer, m_engine.tape());
    if (!done)
        showMessage(u"Не удалось напечатать ленту калькулятора:|"_s + done.error().text);
    setFocus();
}

void CalcTape::copy()
{
    // The text comes from the engine and may differ from the one on the display.
    QApplication::clipboard()->setText(m_engine.copyText());
}

void CalcTape::paste()
{
    // The engine decides whether the clipboard text is usable; when it refuses, the window is left
    // as it is.
    if (m_engine.paste(QApplication::clipboard()->text()))
        refresh();
}

void CalcTape::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    // Tested first and always left by the return, so a digit or sign typed with Ctrl never reaches
    // the calculation. Ctrl+Shift+C therefore copies and doesn't clear the tape.
    if (ctrl) {
        // Only with Ctrl does Enter hand the result to the caller; alone it works as "=" and the
        // window stays open.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            press(Key::Ok);
        else if (isLetter(event, Qt::Key_C, 0x0421))
            copy();
        else if (isLetter(event, Qt::Key_V, 0x041C))
            paste();
        else
            WindowProcedure::keyPressEvent(event);
        return;
    }
    // The Cyrillic codes here and below are the letters on the same keys of the Russian layout: Е
    // on T, С on C and З on P, as М is on V above.
    if (shift && isLetter(event, Qt::Key_T, 0x0415)) {
        press(Key::ToggleTape);
        return;
    }
    if (shift && isLetter(event, Qt::Key_C, 0x0421)) {
        press(Key::ClearTape);
        return;
    }
    if (shift && isLetter(event, Qt::Key_P, 0x0417)) {
        printTape();
        return;
    }
    // Shift is not looked at here, since signs such as * and % need it on many layouts and Qt
    // already reports the resulting sign as the key.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Equal:
        press(Key::Equals);
        return;
    case Qt::Key_Escape:
    case Qt::Key_End:
        press(Key::Cancel);
        return;
    case Qt::Key_Backspace:
        press(Key::Backspace);
        return;
    case Qt::Key_Plus:
        press(Key::Add);
        return;
    case Qt::Key_Minus:
        press(Key::Subtract);
        return;
    case Qt::Key_Asterisk:
        press(Key::Multiply);
        return;
    case Qt::Key_Slash:
        press(Key::Divide);
        return;
    case Qt::Key_Percent:
        press(Key::Percent);
        return;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        press(Key::Point);
        return;
    default:
        break;
    }
    // The letter C clears the entry; pressed twice it clears everything.
    if (!shift && isLetter(event, Qt::Key_C, 0x0421)) {
        // No presses are counted here: each one sends the same key, and the effect of the second
        // is up to the engine.
        press(Key::ClearEntry);
        return;
    }
    if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9) {
        // Relies on Digit0 to Digit9 standing in order without gaps in the engine's enum: for
        // Key_7 the difference is 7, which gives Digit7.
        press(Key(int(Key::Digit0) + (event->key() - Qt::Key_0)));
        return;
    }
    WindowProcedure::keyPressEvent(event);
}

void CalcTape::closeEvent(QCloseEvent *event)
{
    // Closed by its title bar or by the program: the caller gets the value
    // handed in back.
    if (!m_answered) {
        // Marked as answered before finish, so a close it asks for passes straight on to the base
        // class.
        m_answered = true;
        // The tape's visibility is kept even when the calculation is dropped, as it is after OK or
        // Cancel.
        tapeShownSetting().setValue(m_engine.tapeShown() ? 1 : 0);
        finish(Response::Cancelled, m_engine.initialValue());
    }
    WindowProcedure::closeEvent(event);
}

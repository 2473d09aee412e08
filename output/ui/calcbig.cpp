/*
 * Runs a keypad calculator whose arithmetic and state live in m_engine, while the window passes
 * keys in and shows what comes out. Button clicks, radio buttons and the keyboard all end in
 * press, which feeds the engine, redraws through show3 and closes through close3 once the engine
 * says it is closed. The engine names its keys by strings, so the keypad table, the radio buttons
 * and keyPressEvent must use the same spellings. The caller is answered once, either by close3 or
 * by closeEvent, and m_answered keeps the two apart.
 */
#include "output/ui/calcbig.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The string handed to the engine is kept apart from what the button shows: "BS" has an icon and
// no caption. Unused texts are empty strings and not null, since setUp reads their first
// character.
struct Key
{
    const char16_t *key;
    const char16_t *caption;
    const char16_t *icon;
    const char16_t *tip;
};

// Six columns by four rows, as the keypad is laid out.
const Key Keypad[4][6] = {
    {{u"7", u"7", u"", u""}, {u"8", u"8", u"", u""}, {u"9", u"9", u"", u""},
     {u"C", u"", u"cut.ico", u""}, {u"BS", u"", u"backspace.ico", u""}, {u"+1", u"+1", u"", u""}},
    {{u"4", u"4", u"", u""}, {u"5", u"5", u"", u""}, {u"6", u"6", u"", u""},
     {u"/", u"/", u"", u""}, {u"x", u"x", u"", u""}, {u"-1", u"-1", u"", u""}},
    {{u"1", u"1", u"", u""}, {u"2", u"2", u"", u""}, {u"3", u"3", u"", u""},
     {u"-", u"-", u"", u""}, {u"+", u"+", u"", u""}, {u"OK", u"", u"Ok.ico", u"Получить результат [ENTER]"}},
    {{u"0", u"0", u"", u""}, {u"00", u"00", u"", u""}, {u".", u".", u"", u""},
     {u"+/-", u"+/-", u"", u""}, {u"=", u"=", u"", u""}, {u"Cancel", u"", u"Cancel.ico", u"Отказаться от изменений"}},
};

} // namespace

// The engine takes its values straight from the call. QStringList::value gives an empty string for
// a parameter left out, and toInt gives 0 for a blank or non-numeric pack size.
CalcBig::CalcBig(const ProcedureCall &call, QWidget *parent)
    : WindowProcedure(call, parent),
      m_engine(call.params.value(4), call.params.value(5).trimmed().toInt(), call.params.value(6).trimmed() == u"1")
{
    setGuard(Guard::Register);
    setPresentation(Presentation::TopLevel);
}

CalcBig::~CalcBig() = default;

bool CalcBig::setUp()
{
    const QString title = param(0).trimmed();
    setCaption(title.isEmpty() ? u"Калькулятор"_s : title);
    const QString goodsText = param(1);
    const QString goodsCaption = param(2).trimmed();
    const QString resultCaption = param(3).trimmed();
    // A pack size above 0 brings up all three fields: packs, pieces and total. Otherwise only the
    // third is shown, under the caller's caption.
    const bool packs = m_engine.packSize() > 0;
    // The match is exact after trimming, so a caller that rewords either caption loses the masked
    // display.
    m_password = resultCaption == u"Пароль на вход" || resultCaption == u"Ключ обмена";

    auto *layout = new QVBoxLayout(this);
    // The goods text depends on its caption: without one it is not shown, even when the caller
    // passed it.
    if (!goodsCaption.isEmpty()) {
        auto *strip = new QHBoxLayout;
        auto *caption = new QLabel(goodsCaption, this);
        auto *goods = new QLineEdit(goodsText.left(20), this);
        goods->setReadOnly(true);
        goods->setFocusPolicy(Qt::NoFocus);
        strip->addWidget(caption);
        strip->addWidget(goods, 1);
        layout->addLayout(strip);
    }
    auto *box = new QGroupBox(this);
    auto *grid = new QGridLayout(box);
    const QString names[3] = {u"Фасовка (%1)"_s.arg(m_engine.packSize()), u"Штук"_s,
                              packs ? u"Итог"_s : (resultCaption.isEmpty() ? u"Сумма"_s : resultCaption)};
    for (int i = 0; i < 3; ++i) {
        m_radios[i] = new QRadioButton(names[i], box);
        m_radios[i]->setFocusPolicy(Qt::NoFocus);
        m_fields[i] = new QLineEdit(box);
        m_fields[i]->setReadOnly(true);
        m_fields[i]->setFocusPolicy(Qt::NoFocus);
        m_fields[i]->setAlignment(Qt::AlignRight);
        QFont f = m_fields[i]->font();
        f.setPointSizeF(f.pointSizeF() * 1.6);
        m_fields[i]->setFont(f);
        if (i == 2 && m_password)
            m_fields[i]->setEchoMode(QLineEdit::Password);
        grid->addWidget(m_radios[i], i, 0);
        grid->addWidget(m_fields[i], i, 1);
        // Hidden rows are still created, so show3 and shownText can index all three whatever the
        // mode.
        const bool shown = packs || i == 2;
        m_radios[i]->setVisible(shown);
        m_fields[i]->setVisible(shown);
        m_radios[i]->setEnabled(shown);
        // The radio buttons act as the keys Q, A and Z, so choosing a field goes through the
        // engine too.
        const QString key = i == 0 ? u"Q"_s : i == 1 ? u"A"_s : u"Z"_s;
        connect(m_radios[i], &QRadioButton::clicked, this, [this, key] { press(key); });
    }
    layout->addWidget(box);

    auto *pad = new QGridLayout;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 6; ++c) {
            const Key &k = Keypad[r][c];
            const QString key = QString::fromUtf16(k.key);
            auto *b = new QPushButton(QString::fromUtf16(k.caption), this);
            b->setMinimumSize(60, 36);
            // Neither the buttons nor the fields take the focus; it stays with the window, where
            // keyPressEvent gets the keys even after a mouse click.
            b->setFocusPolicy(Qt::NoFocus);
            // Tests the first character: an empty literal begins with its terminating zero.
            if (*k.icon)
                b->setIcon(ProgramIcon::named(QString::fromUtf16(k.icon)));
            if (*k.tip)
                b->setToolTip(QString::fromUtf16(k.tip));
            QFont f = b->font();
            f.setPointSizeF(f.pointSizeF() * 1.4);
            b->setFont(f);
            connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
            pad->addWidget(b, r, c);
            m_buttons.insert(key, b);
        }
    }
    layout->addLayout(pad);
    setFocusPolicy(Qt::StrongFocus);
    show3();
    return true;
}

void CalcBig::show3()
{
    for (int i = 0; i < 3; ++i) {
        if (!m_fields[i])
            continue;
        // The engine numbers its fields from 1, the arrays here from 0.
        m_fields[i]->setText(m_engine.field(i + 1));
        const bool active = m_engine.active() == i + 1;
        QPalette p = QApplication::palette(m_fields[i]);
        p.setColor(QPalette::Base, active ? QColor(0xFF, 0xFF, 0xC0) : QColor(0xFF, 0xFF, 0xFF));
        m_fields[i]->setPalette(p);
        // The radio buttons share a parent and exclude each other, so Qt ignores unchecking the
        // checked one; checking the active one releases it. setChecked doesn't emit clicked, so
        // this can't lead back into press.
        m_radios[i]->setChecked(active);
    }
}

// Takes the engine's numbering, 1 to 3; other numbers would read outside the array. displayText
// gives the mask characters where the echo mode hides the value.
QString CalcBig::shownText(int field) const
{
    const QLineEdit *e = m_fields[field - 1];
    return e ? e->displayText() : QString();
}

void CalcBig::press(const QString &key)
{
    if (m_answered)
        return;
    m_engine.press(key);
    if (m_engine.beeped())
        QApplication::beep();
    // Drawn before the closing test, so the fields show the state the answer is taken from.
    show3();
    if (m_engine.isClosed())
        close3();
}

void CalcBig::close3()
{
    // Set before finish, which asks for a close: closeEvent would otherwise answer a second time,
    // with the initial value.
    m_answered = true;
    finish(m_engine.accepted() ? Response::Completed : Response::Cancelled, m_engine.result());
}

void CalcBig::keyPressEvent(QKeyEvent *event)
{
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        press(u"OK"_s);
        return;
    case Qt::Key_Escape:
        press(u"Cancel"_s);
        return;
    case Qt::Key_Backspace:
        press(u"BS"_s);
        return;
    case Qt::Key_C:
        press(u"C"_s);
        return;
    case Qt::Key_Q:
        press(u"Q"_s);
        return;
    case Qt::Key_A:
        press(u"A"_s);
        return;
    case Qt::Key_Z:
        press(u"Z"_s);
        return;
    case Qt::Key_Equal:
        press(u"="_s);
        return;
    case Qt::Key_Slash:
        press(u"/"_s);
        return;
    case Qt::Key_Asterisk:
        press(u"x"_s);
        return;
    case Qt::Key_Minus:
        press(u"-"_s);
        return;
    case Qt::Key_Plus:
        press(u"+"_s);
        return;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        press(u"."_s);
        return;
    default:
        break;
    }
    // Digits are taken from the typed text, so the main row and the numeric keypad work alike.
    // "00", "+/-", "+1" and "-1" have no key here and are reached by their buttons.
    const QString t = event->text();
    if (t.size() == 1 && t.at(0).isDigit()) {
        press(t);
        return;
    }
    Q_UNUSED(keypad);
    WindowProcedure::keyPressEvent(event);
}

void CalcBig::closeEvent(QCloseEvent *event)
{
    // Closed by its title bar or by the program: the caller gets the
    // initial value back. (The close that finish asks for is the one under way.)
    if (!m_answered) {
        // Set first, for the same reason as in close3: finish may lead back to this handler.
        m_answered = true;
        finish(Response::Cancelled, m_engine.initialValue());
    }
    WindowProcedure::closeEvent(event);
}

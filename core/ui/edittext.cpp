/*
 * Edits one text in a modal window and answers with the saved text or a cancel. The constructor
 * takes the request from the payload, and setUp() builds the widgets and connects them. From then
 * on a change of the entry is cut to the text limit and goes to updateViews(), which refreshes the
 * counter and the coloured copy. Saving, from the button or from Enter caught in eventFilter(),
 * compares the length with the field's own size, which is a separate limit from the one on typing.
 */
#include "core/ui/edittext.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

#include "core/edittextcontent.h"
#include "core/screenkeyboard.h"
#include "core/ui/cp1251inputguard.h"
#include "platform/messagebox.h"
#include "platform/ui/programicon.h"

using namespace Qt::Literals::StringLiterals;

EditText::EditText(const ProcedureCall &call, QWidget *parent) : WindowProcedure(call, parent)
{
    setGuard(Guard::Register);
    setPresentation(Presentation::TopLevel);
    // The pointer form of any_cast gives null for a payload of another type; the request then
    // keeps its defaults, an empty text and size 250.
    if (const auto *r = std::any_cast<EditTextRequest>(&payload()))
        m_request = *r;
    m_request.size = std::max(1, m_request.size);
}

EditText::~EditText() = default;

bool EditText::setUp()
{
    setCaption(isViewOnly() ? u"Просмотр текстового поля"_s : u"Редактирование текстового поля"_s);
    setWindowModality(Qt::ApplicationModal);

    auto *layout = new QVBoxLayout(this);
    m_counter = new QLabel(this);
    layout->addWidget(m_counter);

    m_entry = new QPlainTextEdit(this);
    m_entry->setToolTip(u"Текст для редактирования"_s);
    // Set before textChanged is connected, so the text is cut here and the views get their first
    // update at the end of setUp().
    m_entry->setPlainText(m_request.text.left(EditTextContent::TextLimit));
    m_entry->setReadOnly(isViewOnly());
    m_entry->installEventFilter(this);
    layout->addWidget(m_entry, 2);

    layout->addWidget(new QLabel(u"Контроль раскладки клавиатуры"_s, this));
    m_view = new QTextBrowser(this);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setFont(m_entry->font());
    // Mouse presses in a scroll area arrive at its viewport, so the filter goes there and not on
    // the browser itself.
    m_view->viewport()->installEventFilter(this);
    layout->addWidget(m_view, 1);

    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(ProgramIcon::named(u"Ok.ico"_s), u"Сохранить"_s, this);
    m_ok->setToolTip(u"Сохранить текст"_s);
    m_close = new QPushButton(ProgramIcon::named(u"Cancel.ico"_s), u"Отменить"_s, this);
    m_close->setToolTip(u"Закрыть окно с текстом без сохранения изменений"_s);
    m_keyboard = new QPushButton(ProgramIcon::named(u"KeyBoard.ico"_s), u"Клавиатура"_s, this);
    m_keyboard->setToolTip(u"Экранная клавиатура"_s);
    buttons->addWidget(m_keyboard);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &EditText::save);
    connect(m_close, &QPushButton::clicked, this, [this] { finish(Response::Cancelled); });
    connect(m_keyboard, &QPushButton::clicked, this, [this] {
        RunScreenKeyboard();
        m_entry->setFocus();
    });
    connect(m_entry, &QPlainTextEdit::textChanged, this, [this] {
        // The window's own text holds at most 255 characters.
        const QString text = m_entry->toPlainText();
        if (text.size() > EditTextContent::TextLimit) {
            // Without the block setPlainText() would enter this handler again. Ten characters
            // pasted into a text of 250 leave 255: the last five of the whole text are lost,
            // wherever the paste was made.
            const QSignalBlocker block(m_entry);
            m_entry->setPlainText(text.left(EditTextContent::TextLimit));
            // setPlainText() puts the cursor at the start.
            m_entry->moveCursor(QTextCursor::End);
        }
        updateViews();
    });
    if (m_request.cp1251Only && !isViewOnly())
        Cp1251InputGuard::attach(m_entry);

    if (isViewOnly()) {
        m_ok->hide();
        m_close->setDefault(true);
    }
    updateViews();
    resize(560, 360);
    if (isViewOnly())
        m_close->setFocus();
    else
        m_entry->setFocus();
    return true;
}

void EditText::updateViews()
{
    const QString text = m_entry->toPlainText();
    m_counter->setText(EditTextContent::counterText(text, m_request.size));
    // The copy is rebuilt only for a new text. m_built marks the first run, when an empty text
    // would already equal the empty m_builtFrom.
    if (m_built && text == m_builtFrom)
        return;
    const QString markup = EditTextContent::colouredMarkup(text);
    // Markup that doesn't begin with a tag is shown literally, so its characters are not read as
    // HTML.
    if (markup.startsWith(u'<') || markup.isEmpty())
        m_view->setHtml(markup);
    else
        m_view->setPlainText(markup);
    m_builtFrom = text;
    m_built = true;
}

void EditText::save()
{
    if (isViewOnly())
        return;
    const QString text = m_entry->toPlainText();
    // A text that is too long keeps the window open with the entry intact.
    if (EditTextContent::usedLength(text) > m_request.size) {
        MessageRequest box;
        box.caption = u"Внимание !"_s;
        box.text = u"Длина набранного текста превышает максимально допустимую !|"
                   u"Пожалуйста измените текст и повторите операцию сохранения."_s;
        box.icon = MessageIcon::Warning;
        box.buttons = MessageButtons::Custom;
        box.customButtons = u"&1. Закрыть"_s;
        showMessageBox(box);
        m_entry->setFocus();
        return;
    }
    finish(Response::Completed, EditTextContent::savedText(text, m_request.size));
}

bool EditText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_entry && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Plain Enter saves; with Shift or another modifier it goes on to the entry. The keypad's
        // Enter carries KeypadModifier, which is masked out so that it counts as plain.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!isViewOnly())
                save();
            return true;
        }
    }
    // m_entry gets its filter before m_view exists, hence the null check.
    if (m_view && watched == m_view->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::RightButton) {
                showMessage(u"Текст с раскраской по раскладке клавиатуры"_s);
                return true;
            }
            m_entry->setFocus();
        }
    }
    return WindowProcedure::eventFilter(watched, event);
}

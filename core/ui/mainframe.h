#pragma once

#include <functional>
#include <optional>

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include "core/ui/framemenu.h"
#include "platform/daynumber.h"

class FrameTabBar;
class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class QVBoxLayout;

// What the frame needs of the data layer when it opens: the default firm's
// name for the caption and the current setting variant's period (a period
// code, or its start day already worked out) for DateStart. The data layer
// creates a new database first when there is none.
struct FrameInitData
{
    QString defaultFirmName;
    std::optional<quint16> periodCode;
    std::optional<DayNumber> periodStart;
};
using FrameInitializer = std::function<FrameInitData()>;

// The frame's caption follows the current setting variant (no frame: nothing).
void refreshFrameCaption();

// The application frame: menu bar, toolbar, tab bar of open windows, status
// bar with the scale and the version, and the MDI area in which every window
// procedure opens. Its looks are kept in the settings.
class Main final : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int ScaleSteps = 9;
    static constexpr int DefaultStep = 4;

    explicit Main(DayNumber buildDate, FrameInitializer initializer = {}, QWidget *parent = nullptr);
    ~Main() override;

    // The percentage of a scale step (1..9); a step outside counts as 4.
    static int percentOfStep(int step);
    static int validStep(int step);
    // The status-bar text of a percentage ("   100 %").
    static QString scaleText(int percent);
    static QString versionText(DayNumber buildDate);

    // Scale step n gives the program scale n + 7. Mode 0 sets the program
    // font (forced); mode 1 also marks the step in the menu and shows it in
    // the status bar.
    void ApplyWindowScale(int step, int mode);

    QMdiArea *mdiArea() const { return m_area; }
    FrameTabBar *tabBar() const { return m_tabBar; }
    QToolBar *toolBar() const { return m_toolBar; }
    // The menu or toolbar command by its control name ("BANK", "B1").
    QAction *action(const QString &control) const;
    QList<QAction *> toolBarActions() const { return m_toolActions; }
    QLabel *scaleLabel() const { return m_scaleLabel; }
    QLabel *versionLabel() const { return m_versionLabel; }

    bool toolBarOn() const { return m_fb; }
    bool smallButtons() const { return m_fm; }
    bool flatButtons() const { return m_ff; }
    bool tabBarOn() const { return m_fz; }
    bool tabBarAtBottom() const { return m_tabTop; }
    int tabStyle() const { return m_tabStyle; }
    bool menuScrolling() const { return m_fs; }
    DayNumber buildDate() const { return m_buildDate; }

    // Enables the commands whose procedure is registered, disables the rest.
    void refreshCommands();
    // Reads the current setting variant's firm again for the caption (after
    // the variants changed).
    void refreshCaption();
    // The screen-width watch: when `width` differs from the one last seen,
    // the frame re-fits itself and posts 1041 to every registered window.
    void checkScreenWidth(int width);

Q_SIGNALS:
    // Once, when the frame has been painted for the first time: work the
    // first frame does not need is connected here, so the frame shows
    // without waiting for it.
    void firstPainted();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void noteFirstPaint(const QEvent *event);
    // Looks up the toolbar's theme icons again, gives the buttons the ones
    // the theme has now and remembers the names it lacks.
    void checkThemeIcons();
    void buildMenus();
    void buildWindowMenu(QMenu *menu);
    void buildToolBar();
    void buildStatusBar();
    QAction *addCommand(QMenu *menu, const FrameMenu::Command &command);
    void runCommand(const QString &control);
    void startProcedure(const QString &procedure, const QStringList &params);
    void editAction(const QString &control);
    void arrangeIcons();

    void readState();
    void writeState();
    void applyToolBar();
    void applyFlatButtons();
    void applyTabSettings();
    void restoreDefaults();
    void kill();
    void showFirmCaption(const QString &firmName);

    DayNumber m_buildDate;
    FrameInitializer m_initializer;
    QMdiArea *m_area = nullptr;
    FrameTabBar *m_tabBar = nullptr;
    QVBoxLayout *m_centralLayout = nullptr;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_scaleLabel = nullptr;
    QLabel *m_versionLabel = nullptr;
    QTimer *m_screenTimer = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<QAction *, QString> m_procedureOf;
    QList<QAction *> m_toolActions;
    QList<QAction *> m_scaleActions;
    QList<QAction *> m_tabStyleActions;

    bool m_fb = true;
    bool m_fm = false;
    bool m_ff = false;
    bool m_fz = true;
    bool m_tabTop = false;
    int m_tabStyle = 0;
    bool m_fs = false;
    int m_screenWidth = 0;
    bool m_killed = false;
    // The welcome window, started once when the frame first shows and told
    // to close (513) by the first command.
    QPointer<QWidget> m_welcome;
    bool m_welcomeStarted = false;
    void closeWelcome();
    bool m_painted = false;
    bool m_themeChecked = false;
};

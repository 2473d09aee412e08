#pragma once

#include <QList>

#include "core/aboutinfo.h"
#include "platform/ui/windowprocedure.h"

class QLabel;
class QTabWidget;
class QTableWidget;

// "About", "О программе ...": what the program is and when it was built, the
// maker's links, values of the system, the versions of the components and
// the record counts of the tables. One window at a time; it keeps no place
// and is centred again when the screen changes.
//
// Text parameter: the build date as a day number.
class About final : public WindowProcedure
{
    Q_OBJECT

public:
    explicit About(const ProcedureCall &call, QWidget *parent = nullptr);
    ~About() override;

    QTabWidget *tabs() const { return m_tabs; }
    QTableWidget *componentList() const { return m_components; }
    QTableWidget *tableList() const { return m_tables; }
    QLabel *buildDateLabel() const { return m_buildDate; }
    // The four links: "Общие вопросы", "Тех. поддержка", "Telegram", "Адрес сервера".
    const QList<QLabel *> &links() const { return m_links; }
    // The value shown beside a system label ("Размер БД", "Текущая дата", ...).
    QString systemValue(const QString &label) const;
    // True once the LibreOffice question has been answered.
    bool componentsComplete() const { return m_componentsComplete; }

protected:
    bool setUp() override;
    void screenChanged() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildParameters();
    QWidget *buildComponents();
    QWidget *buildTables();
    QWidget *buildOtherProgram();
    void addComponent(const AboutInfo::Component &c);
    void centre();
    void pressLink(QLabel *link);

    QTabWidget *m_tabs = nullptr;
    QTableWidget *m_components = nullptr;
    QTableWidget *m_tables = nullptr;
    QLabel *m_buildDate = nullptr;
    QList<QLabel *> m_links;
    QList<std::pair<QString, QLabel *>> m_system;
    bool m_componentsComplete = false;
};

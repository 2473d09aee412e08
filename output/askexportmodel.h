#pragma once

#include <QString>
#include <QStringList>

// The export dialog without its window: which program's formats (tab), the
// format, the pages, the target folder and name, and what to do with the
// finished file. Its four remembered values are read when it is made and
// stored only by store() (after "Да").
class AskExportModel
{
public:
    enum Tab { TabWord = 1, TabWriter = 2, TabPrinter = 3 };
    enum Folder { FolderTemp = 1, FolderDocuments = 2, FolderDesktop = 3, FolderFile = 4 };

    struct ExportCall
    {
        QString exporter;
        int kind = 0;
    };

    AskExportModel(int pageCount, int currentPage, int tab);

    int tab() const { return m_tab; }
    void setTab(int tab);
    static QString tabCaption(int tab);

    // Format position 1 to 3; its radio's label on the current tab.
    int format() const { return m_format; }
    void setFormat(int position);
    QString formatLabel(int position) const;
    // Without a dot.
    QString extension() const;

    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_currentPage; }
    int pageChoice() const { return m_pageChoice; }
    void setPageChoice(int choice);
    // A one-page report offers no choice; the range only for "Диапазон".
    bool isPageChoiceEnabled() const { return m_pageCount > 1; }
    bool isRangeEnabled() const;
    int firstPage() const { return m_firstPage; }
    int lastPage() const { return m_lastPage; }
    void setFirstPage(int page);
    void setLastPage(int page);
    // Bounds of the two spin boxes: each limits the other.
    int firstPageMaximum() const { return m_lastPage; }
    int lastPageMinimum() const { return m_firstPage; }

    int folder() const { return m_folder; }
    void setFolder(int folder);
    // The name as typed (with its folder when the folder choice is "Файл").
    const QString &name() const { return m_name; }
    // The typed name, given the extension of the tab and format.
    void setName(const QString &name);

    int view() const { return m_view; }
    void setView(int view);

    // The folder of a folder choice, ending with "/": the exports' temporary
    // folder, the user's documents or desktop folder (the temporary folder
    // when the system gives none or it does not exist), the folder of the
    // name for "Файл".
    QString folderPath(int folder) const;

    // The save dialog: the proposed file, its filters and the one preselected.
    QString proposedFile() const;
    static QStringList fileFilters();
    QString selectedFilter() const;
    // The file picked in the save dialog.
    void chooseFile(const QString &fileName);

    // What "Да" checks first: an empty text when the target can be written.
    QString checkTarget() const;
    // The target without extension (the exporter adds it) and with it.
    QString targetBase() const;
    QString targetFile() const;
    // Whether "Да" must ask before writing over an existing file: one the
    // user did not pick in the save dialog.
    bool needsOverwriteQuestion() const;

    ExportCall exportCall() const;

    // Remembers the view, folder, format and, for "Файл", the name.
    void store() const;

    // The name with its extension replaced by `extension`.
    static QString withExtension(const QString &name, const QString &extension);

private:
    void applyExtension();

    int m_pageCount = 0;
    int m_currentPage = 0;
    int m_tab = TabWord;
    int m_format = 1;
    int m_pageChoice = 1;
    int m_firstPage = 1;
    int m_lastPage = 1;
    int m_folder = FolderTemp;
    QString m_name;
    int m_view = 0;
    QString m_picked;     // the file confirmed in the save dialog
};

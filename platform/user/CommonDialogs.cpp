// GetOpenFileName and GetSaveFileName: answered by the stand-in for the
// person when one is set, otherwise Qt's file dialog set up from the record.
#include "platform/user/CommonDialogs.h"

#include "platform/user/PersonHook.h"
#include "platform/user/DialogWindows.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {
struct FilterEntry {
    std::string name;
    std::string pattern;
};

// The record's filter: pairs of zero-terminated texts, ended by an empty one.
std::vector<FilterEntry> FilterEntries(LPCSTR filter) {
    std::vector<FilterEntry> entries;
    if (filter == nullptr) return entries;
    for (const char* p = filter; *p != '\0';) {
        FilterEntry entry;
        entry.name = p;
        p += entry.name.size() + 1;
        entry.pattern = p;
        p += entry.pattern.size() + 1;
        entries.push_back(std::move(entry));
        if (entries.back().pattern.empty()) break;
    }
    return entries;
}

// The filter as the caller wrote it before the framework put zeros in it.
std::string FilterText(const std::vector<FilterEntry>& entries) {
    std::string text;
    for (const FilterEntry& entry : entries) text += entry.name + "|" + entry.pattern + "|";
    return text + "|";
}

// A pattern list as Qt reads it: blanks between patterns, and "*.*", which on
// the platform matches every file, as "*".
QString QtPatterns(const std::string& patterns) {
    QStringList out;
    for (QString pattern : QString::fromStdString(patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        pattern = pattern.trimmed();
        out << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    return out.join(QLatin1Char(' '));
}

// "Windows Bitmap Files (*.bmp)" stays as it is; "All Files (*.*)" shows the
// patterns Qt really uses, since Qt takes them from the parentheses.
QString QtFilter(const FilterEntry& entry) {
    QString name = QString::fromStdString(entry.name).trimmed();
    if (name.endsWith(QLatin1Char(')')) && name.contains(QLatin1Char('(')))
        name = name.left(name.lastIndexOf(QLatin1Char('('))).trimmed();
    return name + QStringLiteral(" (") + QtPatterns(entry.pattern) + QLatin1Char(')');
}

// The extension a name typed without one gets: the first pattern of the
// chosen filter, when it names one.
QString SuffixOf(const QString& qtFilter) {
    const int open = qtFilter.lastIndexOf(QLatin1Char('('));
    const QString first = qtFilter.mid(open + 1).chopped(1).section(QLatin1Char(' '), 0, 0);
    if (!first.startsWith(QLatin1String("*.")) || first.mid(2).contains(QLatin1Char('*'))) return {};
    return first.mid(2);
}

// The real dialog. `choose`, when given, is picked in it as a person would.
std::pair<bool, std::string> RunQtDialog(LPOPENFILENAME ofn, bool open, const std::vector<FilterEntry>& entries,
                                         const std::string* choose) {
    const QString title = ofn->lpstrTitle != nullptr ? QString::fromUtf8(ofn->lpstrTitle)
                                                     : (open ? QStringLiteral("Open") : QStringLiteral("Save As"));
    QFileDialog dialog(QApplication::activeModalWidget(), title);
    if (choose != nullptr) dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open && (ofn->Flags & OFN_FILEMUSTEXIST) != 0 ? QFileDialog::ExistingFile
                                                                     : QFileDialog::AnyFile);
    if (!open && (ofn->Flags & OFN_OVERWRITEPROMPT) == 0) dialog.setOption(QFileDialog::DontConfirmOverwrite);

    QStringList filters;
    for (const FilterEntry& entry : entries) filters << QtFilter(entry);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const int index = ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= static_cast<DWORD>(filters.size())
                              ? static_cast<int>(ofn->nFilterIndex) - 1
                              : 0;
        dialog.selectNameFilter(filters[index]);
    }

    // Our callers hand the current path where the extension would go: the
    // dialog starts beside that file. A plain extension is added to names
    // typed without one; otherwise the chosen filter's is.
    const QString defExt = ofn->lpstrDefExt != nullptr ? QString::fromUtf8(ofn->lpstrDefExt) : QString();
    const QString initialName = QString::fromUtf8(ofn->lpstrFile);
    if (ofn->lpstrInitialDir != nullptr && ofn->lpstrInitialDir[0] != '\0')
        dialog.setDirectory(QString::fromUtf8(ofn->lpstrInitialDir));
    if (!initialName.isEmpty()) {
        dialog.selectFile(initialName);
    } else if (defExt.contains(QLatin1Char('/'))) {
        const QFileInfo current(defExt);
        if (current.isDir())
            dialog.setDirectory(current.absoluteFilePath());
        else if (current.dir().exists())
            dialog.setDirectory(current.absolutePath());
        if (current.isFile()) dialog.selectFile(current.fileName());
    }
    if (!defExt.isEmpty()) {
        if (defExt.contains(QLatin1Char('/'))) {
            dialog.setDefaultSuffix(SuffixOf(dialog.selectedNameFilter()));
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                             [&dialog](const QString& filter) { dialog.setDefaultSuffix(SuffixOf(filter)); });
        } else {
            dialog.setDefaultSuffix(defExt.startsWith(QLatin1Char('.')) ? defExt.mid(1) : defExt);
        }
    }

    if (choose != nullptr) {
        const QString path = QString::fromStdString(*choose);
        QTimer::singleShot(0, &dialog, [&dialog, path] {
            dialog.selectFile(path);
            // As the Open or Save button would: QDialog's accept reaches the
            // file dialog's own checks.
            static_cast<QDialog&>(dialog).accept();
        });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {false, {}};
    return {true, dialog.selectedFiles().first().toStdString()};
}

BOOL RunFileDialog(LPOPENFILENAME ofn, bool open) {
    if (ofn == nullptr || ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) return FALSE;
    const std::vector<FilterEntry> entries = FilterEntries(ofn->lpstrFilter);

    std::pair<bool, std::string> result{false, {}};
    if (orvane::user::PersonAtScreen* person = orvane::user::CurrentPersonAtScreen()) {
        orvane::user::FileDialogQuestion question;
        question.open = open;
        question.title = ofn->lpstrTitle != nullptr ? ofn->lpstrTitle : "";
        question.filter = ofn->lpstrFilter != nullptr ? FilterText(entries) : "";
        question.filterIndex = ofn->nFilterIndex;
        question.flags = ofn->Flags;
        question.defaultExtension = ofn->lpstrDefExt != nullptr ? ofn->lpstrDefExt : "";
        question.fileName = ofn->lpstrFile;
        const orvane::user::FileDialogAnswer answer = person->AnswerFileDialog(question);
        if (answer.chosen && answer.throughRealDialog) {
            if (!orvane::user::EnsureGuiSession()) return FALSE;
            result = RunQtDialog(ofn, open, entries, &answer.path);
        } else {
            result = {answer.chosen, answer.path};
        }
    } else {
        if (!orvane::user::EnsureGuiSession()) return FALSE;
        result = RunQtDialog(ofn, open, entries, nullptr);
    }
    if (!result.first) return FALSE;

    const std::string& path = result.second;
    if (path.size() + 1 > ofn->nMaxFile) return FALSE;
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    ofn->nFileOffset = static_cast<WORD>(nameStart);
    ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= nameStart ? dot + 1 : path.size());
    return TRUE;
}
}  // namespace

BOOL WINAPI GetOpenFileName(LPOPENFILENAME lpofn) { return RunFileDialog(lpofn, true); }

BOOL WINAPI GetSaveFileName(LPOPENFILENAME lpofn) { return RunFileDialog(lpofn, false); }

/*
 * Lets the user choose a project file by browsing a folder with a live preview. RefreshFiles loads
 * the folder's *.vtc files one by one to list their project names, and ShowPreview turns the
 * current project into a tree of culverts and variants whose comments tvTreeViewChange shows.
 * FFileName holds the chosen path, while the folder in use is read from the text of the path
 * field. The tree nodes keep raw pointers into FPreview, so the tree has to be emptied before that
 * project is replaced or freed. FFilling mutes the table's selection signal while the list is
 * rebuilt.
 */
#include "FormOpenProject.h"

#include "CommentsArea.h"
#include "controls/AlignLayout.h"
#include "controls/FileChooser.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "qvtap/QvtapUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

namespace {

// The model object a tree node stands for.
constexpr int NodeObjectRole = Qt::UserRole + 1;

// Falls back to the home folder, so the dialog still opens with a folder when the projects
// directory cannot be had.
QString ProjectsFolder() {
    try {
        return GetProjectsDir();
    } catch (const std::exception&) {
        return QDir::homePath();
    }
}

// File names are appended directly to the result, so it must end in exactly one added slash:
// "/work" becomes "/work/", and "/work/" stays.
QString WithSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TFormOpenProject::TFormOpenProject(QWidget* parent) : TSimpleDlg(parent) {
    setObjectName(QStringLiteral("FormOpenProject"));
    setWindowTitle(QStringLiteral("Открыть"));
    resize(686, 373 + 48);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(6, 6, 6, 0);

    auto* folderRow = new QHBoxLayout();
    lDir = new QLabel(QStringLiteral("Папка: "), client);
    lDir->setObjectName(QStringLiteral("lDir"));
    eFilePath = new QLineEdit(client);
    eFilePath->setObjectName(QStringLiteral("eFilePath"));
    // Routes the field's key events through eventFilter, which gives Enter and Escape their own
    // meaning there.
    eFilePath->installEventFilter(this);
    BtnChangeDir = new QToolButton(client);
    BtnChangeDir->setObjectName(QStringLiteral("BtnChangeDir"));
    BtnChangeDir->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    BtnChangeDir->setToolTip(QStringLiteral("Выбрать папку"));
    connect(BtnChangeDir, &QToolButton::clicked, this, [this] { BtnChangeDirClick(); });
    folderRow->addWidget(lDir);
    folderRow->addWidget(eFilePath, 1);
    folderRow->addWidget(BtnChangeDir);
    layout->addLayout(folderRow);

    splVertical = new QSplitter(Qt::Horizontal, client);
    splVertical->setObjectName(QStringLiteral("splVertical"));
    splHorizontal = new QSplitter(Qt::Vertical, splVertical);
    splHorizontal->setObjectName(QStringLiteral("splHorizontal"));

    sgFiles = new QTableWidget(1, 2, splHorizontal);
    sgFiles->setObjectName(QStringLiteral("sgFiles"));
    sgFiles->setHorizontalHeaderLabels({QStringLiteral("Файл"), QStringLiteral("Название проекта")});
    QFont bold = sgFiles->horizontalHeader()->font();
    bold.setBold(true);
    sgFiles->horizontalHeader()->setFont(bold);
    sgFiles->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sgFiles->setColumnWidth(0, 116);
    sgFiles->setColumnWidth(1, 388);
    sgFiles->verticalHeader()->hide();
    sgFiles->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    sgFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgFiles->setShowGrid(true);
    // RefreshFiles moves the current cell itself; without the FFilling test that would load a file
    // a second time in the middle of the fill.
    connect(sgFiles, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!FFilling)
            sgFilesSelectCell(row);
    });
    connect(sgFiles, &QTableWidget::cellDoubleClicked, this, [this] { sgFilesDblClick(); });

    auto* comments = new QWidget(splHorizontal);
    auto* commentsLayout = new QVBoxLayout(comments);
    commentsLayout->setContentsMargins(0, 0, 0, 0);
    dlComments = new QLabel(QStringLiteral("Коментарий:"), comments);
    dlComments->setObjectName(QStringLiteral("dlComments"));
    sbComments = NewCommentsArea(comments, stComments);
    commentsLayout->addWidget(dlComments);
    commentsLayout->addWidget(sbComments, 1);
    splHorizontal->setStretchFactor(0, 3);
    splHorizontal->setStretchFactor(1, 1);

    pTreeView = new QWidget(splVertical);
    pTreeView->setObjectName(QStringLiteral("pTreeView"));
    auto* treeLayout = new QVBoxLayout(pTreeView);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    tvTreeView = new QTreeWidget(pTreeView);
    tvTreeView->setObjectName(QStringLiteral("tvTreeView"));
    tvTreeView->setHeaderHidden(true);
    connect(tvTreeView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { tvTreeViewChange(item); });
    treeLayout->addWidget(tvTreeView);
    splVertical->setStretchFactor(0, 3);
    splVertical->setStretchFactor(1, 1);
    splVertical->setSizes({510, 170});
    layout->addWidget(splVertical, 1);

    AlignLayout()->AddControl(client, alClient);

    btnNew = new QPushButton(QStringLiteral("Новый..."), ButtonsPanel());
    btnNew->setObjectName(QStringLiteral("btnNew"));
    // Otherwise QDialog could treat this button as the default one and start a new project on
    // Enter.
    btnNew->setAutoDefault(false);
    // The width is the sum of the buttons and gaps: 3 + 75 + 6 + 75 + 6 + 76 + 5 = 246. Change it
    // together with the geometry below.
    ButtonsPanel()->resize(246, 32);
    btnNew->setGeometry(3, 3, 75, 25);
    btnOk()->setGeometry(84, 3, 75, 25);
    btnCancel()->setGeometry(165, 3, 76, 25);
    // A result of its own sets this button apart from OK and Cancel.
    connect(btnNew, &QPushButton::clicked, this, [this] { SetModalResult(mrYes); });
    // Stays off until UpdateOk finds a listed project.
    btnOk()->setEnabled(false);

    SetFileName(QString());
}

TFormOpenProject::~TFormOpenProject() {
    // The tree's nodes point into the project: they go first.
    tvTreeView->clear();
    // Child widgets are deleted by the base class destructor, after the members of this class.
    // Left to itself, the project would therefore go while the tree still pointed into it.
    FPreview.reset();
}

// The folder is scanned at each opening, so the file name or folder must be set before this call.
int32_t TFormOpenProject::Execute() {
    RefreshFiles();
    sgFiles->setFocus();
    return exec();
}

// A name with a forward slash brings its own folder: "/data/a.vtc" shows "/data". A bare or empty
// name shows the projects folder, while FFileName keeps the name as given. The table is not
// refreshed here.
void TFormOpenProject::SetFileName(const QString& name) {
    FFileName = name;
    const QFileInfo info(name);
    const QString folder = name.contains(QLatin1Char('/')) ? info.absolutePath() : ProjectsFolder();
    eFilePath->setText(QDir::toNativeSeparators(folder));
}

// Keeps the file name and swaps its folder: "/data/a.vtc" with "/work" becomes "/work/a.vtc". The
// table still shows the old folder until the next RefreshFiles.
void TFormOpenProject::SetFolder(const QString& folder) {
    FFileName = WithSlash(folder) + QFileInfo(FFileName).fileName();
    eFilePath->setText(folder);
}

// Brings whatever was typed or shown with native separators back to forward slashes, ready for a
// file name to be appended.
QString TFormOpenProject::Folder() const {
    return WithSlash(QDir::fromNativeSeparators(eFilePath->text()));
}

// Answers null for a path that is not a file and for a project that fails to load; callers take
// that as nothing to show. A half-loaded project is freed on the way out.
std::unique_ptr<TCulvertProject> TFormOpenProject::LoadPreview(const QString& file) {
    if (!QFileInfo(file).isFile())
        return nullptr;
    std::unique_ptr<TCulvertProject> project;
    try {
        // The first preview loads the library as every project does (a failure shows its box once);
        // the others share it.
        project =
            FLibrary ? std::make_unique<TCulvertProject>(FLibrary) : std::make_unique<TCulvertProject>();
        // Kept before the file is read, so the library is shared even if this first file turns out
        // to be unreadable.
        if (!FLibrary)
            FLibrary = project->SharedLibrary();
        // Must come before LoadFromFile, so that the setting is in force while the file is read.
        project->SetLoadsProcessPrecisions(false);
        project->LoadFromFile(file);
    } catch (const std::exception&) {
        return nullptr;
    }
    return project;
}

// Rebuilds the table from the folder in the path field. Files that do not load are left out, so
// rows are counted apart from files. The first one that loads becomes the preview and the chosen
// file; if there is none, FFileName keeps its former value and OK is disabled.
void TFormOpenProject::RefreshFiles() {
    const QString folder = Folder();
    // Set before the first change to the table, since clearing and moving the current cell can
    // emit the selection signal.
    FFilling = true;
    sgFiles->clearContents();
    // One blank row always remains, and it is made current so that the first loaded file meets the
    // currentRow() test below.
    sgFiles->setRowCount(1);
    sgFiles->setCurrentCell(0, 0);
    ShowPreview(nullptr);
    stComments->clear();

    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.vtc")}, QDir::Files, QDir::Name);
    int row = 0;
    for (const QString& file : files) {
        std::unique_ptr<TCulvertProject> project = LoadPreview(folder + file);
        if (!project)
            continue;
        // Row 0 already exists, so the table grows only from the second loaded file on: three
        // projects take it from 1 to 2 and then 3 rows.
        if (row >= sgFiles->rowCount())
            sgFiles->setRowCount(row + 1);
        sgFiles->setItem(row, 0, new QTableWidgetItem(file));
        sgFiles->setItem(row, 1, new QTableWidgetItem(project->Name()));
        for (int column = 0; column < 2; ++column)
            sgFiles->item(row, column)->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // True for the first listed project, as row 0 is current. Its loaded project is reused
        // instead of being read again; the name had to be taken before this move, which empties
        // the pointer. The other projects are freed at the end of their pass.
        if (row == sgFiles->currentRow()) {
            ShowPreview(std::move(project));
            FFileName = folder + file;
        }
        ++row;
    }
    // Done while FFilling is still set, so this does not load the first file again.
    sgFiles->setCurrentCell(0, 0);
    FFilling = false;
    UpdateOk();
}

// Rows are filled from the top without gaps, so a text in the first cell means that at least one
// project is listed.
void TFormOpenProject::UpdateOk() {
    const QTableWidgetItem* first = sgFiles->item(0, 0);
    btnOk()->setEnabled(first != nullptr && !first->text().isEmpty());
}

// Takes ownership of the project; null just empties the preview. The tree is cleared first because
// its nodes point into the project that the assignment frees.
void TFormOpenProject::ShowPreview(std::unique_ptr<TCulvertProject> project) {
    tvTreeView->clear();
    FPreview = std::move(project);
    if (!FPreview)
        return;
    auto* root = new QTreeWidgetItem(tvTreeView, {FPreview->Name()});
    // The pointer is turned into TQfcObject* before it becomes a number, because tvTreeViewChange
    // reads it back as that type. Storing the derived pointer directly could give a wrong address
    // if the base does not lie at its start.
    root->setData(0, NodeObjectRole, QVariant::fromValue(quintptr(static_cast<TQfcObject*>(FPreview.get()))));
    TCulverts& culverts = FPreview->GetCulverts();
    for (int32_t i = 0; i < culverts.GetCount(); ++i) {
        TCulvert* culvert = culverts.GetCulvert(i);
        auto* culvertNode = new QTreeWidgetItem(root, {culvert->GetName()});
        culvertNode->setData(0, NodeObjectRole,
                             QVariant::fromValue(quintptr(static_cast<TQfcObject*>(culvert))));
        TCulvertVariants& variants = culvert->GetVariants();
        for (int32_t j = 0; j < variants.GetCount(); ++j) {
            TCulvertVariant* variant = variants.GetVariant(j);
            auto* variantNode = new QTreeWidgetItem(culvertNode, {variant->GetName()});
            variantNode->setData(0, NodeObjectRole,
                                 QVariant::fromValue(quintptr(static_cast<TQfcObject*>(variant))));
        }
    }
    tvTreeView->expandAll();
    // Making the root current fires tvTreeViewChange, which shows the project's own comment.
    tvTreeView->setCurrentItem(root);
}

// Also runs with a null item when the tree loses its current node, and then blanks the comment.
void TFormOpenProject::tvTreeViewChange(QTreeWidgetItem* item) {
    if (item == nullptr || !FPreview) {
        stComments->clear();
        return;
    }
    // The depth tells the type of the object: the project has no parent and gives 0, a culvert
    // gives 1, and a variant, below culvert and project, gives 2. The casts below rely on
    // ShowPreview building exactly these levels.
    int level = 0;
    for (QTreeWidgetItem* parent = item->parent(); parent != nullptr; parent = parent->parent())
        ++level;
    auto* object = reinterpret_cast<TQfcObject*>(item->data(0, NodeObjectRole).value<quintptr>());
    QString comment;
    if (level == 0)
        comment = FPreview->Comments();
    else if (level == 1)
        comment = static_cast<TCulvert*>(object)->GetComments();
    else
        comment = static_cast<TCulvertVariant*>(object)->GetComments();
    stComments->setText(comment);
}

// A row of -1 means no current cell, and the blank row of an empty list has no item; neither
// changes the choice. The file is read again on each selection, as the list keeps only names, and
// the shown preview is replaced only when that succeeds.
void TFormOpenProject::sgFilesSelectCell(int row) {
    const QTableWidgetItem* cell = row >= 0 ? sgFiles->item(row, 0) : nullptr;
    if (cell == nullptr || cell->text().isEmpty())
        return;
    FFileName = Folder() + cell->text();
    std::unique_ptr<TCulvertProject> project = LoadPreview(FFileName);
    if (project)
        ShowPreview(std::move(project));
}

// Goes through the OK button, so a double click on the blank row of an empty list does nothing.
void TFormOpenProject::sgFilesDblClick() {
    if (btnOk()->isEnabled())
        btnOk()->click();
}

void TFormOpenProject::BtnChangeDirClick() {
    QString folder;
    if (!ChooseFolder(QStringLiteral("Выбрать папку"), QDir::fromNativeSeparators(eFilePath->text()), folder,
                      this))
        return;
    eFilePath->setText(QDir::toNativeSeparators(folder));
    // The new folder goes into FFileName at once, because RefreshFiles sets it only when a project
    // loads, and Escape in the path field restores the folder from it.
    FFileName = WithSlash(folder) + QFileInfo(FFileName).fileName();
    RefreshFiles();
}

bool TFormOpenProject::eventFilter(QObject* watched, QEvent* event) {
    if (watched == eFilePath && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter accepts the typed folder and rescans it. Returning true keeps the key from the
            // dialog, where it could press the default button.
            FFileName = Folder() + QFileInfo(FFileName).fileName();
            RefreshFiles();
            return true;
        }
        if (key == Qt::Key_Escape) {
            // Undoes the typing by showing the folder of FFileName again; the key is consumed, so
            // the dialog does not close.
            eFilePath->setText(QDir::toNativeSeparators(QFileInfo(FFileName).absolutePath()));
            return true;
        }
    }
    // Qt asks this before it treats a key as a shortcut. Accepting it makes the key arrive as an
    // ordinary KeyPress, which the branch above handles.
    if (watched == eFilePath && event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return TSimpleDlg::eventFilter(watched, event);
}

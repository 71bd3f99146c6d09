// The modal dialog that edits the properties of a project, a culvert or a variant in the matching
// frame. The comment commands open it with the object's parameter summary written into the comment
// field first; the clone commands open it on a deep copy of a culvert or a variant (its record written
// and read back through memory, so every copied object is new), which OK appends to the project or the
// culvert and makes current, and Cancel drops.
//
// OK checks what was entered; each finding asks whether to return to editing: Yes keeps the dialog
// open on the control named, No closes it and applies the data as entered.
#pragma once

#include "qap/ui/QfcDlgSimple.h"

#include <QString>
#include <cstdint>
#include <memory>

class TCulvert;
class TCulvertFrame;
class TCulvertProject;
class TCulvertVariant;
class TCulvertVariantFrame;
class TDMCulverts;
class TProjectFrame;

class TCulvertOptionsDialog : public TSimpleDlg {
    Q_OBJECT
public:
    // Dm is the data module whose lock, current objects and events the dialog uses.
    explicit TCulvertOptionsDialog(TDMCulverts& dm, QWidget* parent = nullptr);
    ~TCulvertOptionsDialog() override;

    // Each answers true when the dialog was closed with OK. MakeComment 1 writes the object's summary
    // into the comment field before the dialog shows.
    bool EditProject(TCulvertProject* project, int32_t MakeComment);
    bool EditCulvert(TCulvert* culvert, int32_t MakeComment);
    bool EditVariant(TCulvertVariant* variant, int32_t MakeComment);
    // Edits a copy of Culvert; OK appends it to Project's culverts and makes it current.
    bool CloneCulvert(TCulvertProject* project, TCulvert* culvert);
    // Edits a copy of Variant; OK appends it to Culvert's variants and makes it current.
    bool CloneVariant(TCulvert* culvert, TCulvertVariant* variant);

    // The summaries written into the comments.
    static QString ProjectSummary(TCulvertProject& project);
    static QString CulvertSummary(TCulvert& culvert);
    static QString VariantSummary(TCulvertVariant& variant);

    // The check of the current mode: true when the dialog may close (all passed, or the user answered
    // No to a question).
    bool CheckProject();
    bool CheckCulvert();
    bool CheckVariant();

    // 0 project, 1 culvert, 2 variant.
    int32_t Mode = 0;
    QWidget* pTop;
    TProjectFrame* ProjectFrame() const { return FProjectFrame; }
    TCulvertFrame* CulvertFrame() const { return FCulvertFrame; }
    TCulvertVariantFrame* VariantFrame() const { return FVariantFrame; }

protected:
    // OK: the check of the mode, then the data are applied; a check answered Yes or a failing apply
    // keeps the dialog open.
    void DoClose(TCloseAction& Action) override;
    // Shows the dialog modally and answers its modal result.
    virtual int ShowModal();

private:
    enum class TKind { Edit, CloneCulvert, CloneVariant };
    void PlaceFrame(QWidget* frame, const QString& caption);
    // Creates, places and fills the frame of FCulvert (FVariant), on its first page.
    void ShowCulvertFrame();
    void ShowVariantFrame();
    bool Run();
    void FreeFrames();
    void Apply();
    void ApplyProject();
    void ApplyCulvert();
    void ApplyVariant();
    // A new variant of the frame's construction for Culvert's list, outside the list, with the list's
    // defaults and the frame's data; raises when there is no construction or the frame cannot save.
    std::unique_ptr<TCulvertVariant> BuildVariant(TCulvert& culvert);
    // Asks the question of a finding; true when the user answered No (the dialog may close).
    bool AskOrGo(const QString& text, int tab, QWidget* control);
    void RepaintView();

    TDMCulverts& FDM;
    TKind FKind = TKind::Edit;
    TProjectFrame* FProjectFrame = nullptr;
    TCulvertFrame* FCulvertFrame = nullptr;
    TCulvertVariantFrame* FVariantFrame = nullptr;
    TCulvertProject* FProject = nullptr;
    TCulvert* FCulvert = nullptr;
    TCulvertVariant* FVariant = nullptr;
    std::unique_ptr<TCulvert> FCulvertCopy;
    std::unique_ptr<TCulvertVariant> FVariantCopy;
};

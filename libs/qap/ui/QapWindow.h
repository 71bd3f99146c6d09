// The window object of one application form, as automation clients see it: name, place, size, caption
// and toolbars. Each form makes its own and lets it go with itself. Clients may keep a reference longer
// than the form lives: the object is reference-counted, the form detaches it when destroyed, and a
// detached window object refuses every member with E_POINTER ("Invalid pointer") instead of reaching a
// form that is gone.
#pragma once

#include "qap/QapWindowsIntf.h"

#include <QPointer>
#include <memory>

class TAppForm;
class TQapToolbars;

class TQapWindow : public TQfcObject, public virtual IQapWindow {
public:
    // Form is required. Its toolbars (every Tag) are adopted into Toolbars in component order.
    explicit TQapWindow(TAppForm* form);
    // The form is being destroyed: its toolbar wrappers go, and the object forgets the form.
    void Detach();
    ~TQapWindow() override;

    IQapApplication* Application() const override;
    IObject* Parent() const override { return nullptr; }
    QString Name() const override;
    int32_t Left() const override;
    void SetLeft(int32_t value) override;
    int32_t Top() const override;
    void SetTop(int32_t value) override;
    int32_t Width() const override;
    void SetWidth(int32_t value) override;
    int32_t Height() const override;
    void SetHeight(int32_t value) override;
    QString Caption() const override;
    void SetCaption(const QString& value) override;
    TIntfPtr<IQapToolbars> Toolbars() const override;

    TAppForm* Form() const { return FForm; }
    TQapToolbars* ToolbarsObject() const { return FToolbars.get(); }

private:
    // The window that carries the form on the screen: the form, or its MDI frame.
    QWidget* Frame() const;
    TAppForm* CheckedForm() const;

    TAppForm* FForm;
    std::unique_ptr<TQapToolbars> FToolbars;
};

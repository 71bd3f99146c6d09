/*
 * Keeps client commands side by side with the Qt actions that stand for them, in parallel vectors
 * joined by position. Add reads a command completely, stores it with its action and then hooks up
 * an event receiver. From there control runs two ways: a click goes through ExecuteQapAction to
 * the command, and a change event goes through RefreshQapAction and CopyState back to the action.
 * Both look the action up by pointer, because positions shift when an earlier entry is removed.
 * Code that adds or removes entries must change the three vectors together.
 */
#include "qap/ui/QapActions.h"

#include "qap/QapConsts.h"
#include "qap/ui/QapFormUtils.h"
#include "qap/ui/QapUiConsts.h"
#include "qfc/QfcComEventReceiver.h"
#include "qfc/QfcConsts.h"
#include "qfc/SysUtils.h"

#include <QAction>
#include <QBuffer>
#include <QImageReader>
#include <QPixmap>
#include <exception>

namespace {

// Dynamic properties on the QAction hold this data, so ImageIndex can be static and the click
// handler needs no table of its own.
constexpr const char* ImageIndexProperty = "qapImageIndex";
constexpr const char* AutoCheckProperty = "qapAutoCheck";

// The command's image: bytes (at least two) holding a PNG or an SVG image; anything else is no image.
// Bytes that are neither raise.
bool ReadImage(const QVariant& image, QIcon& icon) {
    if (image.typeId() != QMetaType::QByteArray)
        return false;
    // QBuffer works on this array without copying it, so the array has to outlive the reader.
    QByteArray bytes = image.toByteArray();
    if (bytes.size() < 2)
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    QImage decoded;
    // The format test comes first, so data in another format is refused without being decoded.
    if ((format != "png" && format != "svg") || !reader.read(&decoded) || decoded.isNull())
        throw Exception(Format(qapuiconsts::SBadActionImage, {reader.errorString()}));
    icon = QIcon(QPixmap::fromImage(decoded));
    return true;
}

void CopyState(QAction* action, IQapAction* command) {
    // All properties are read before the action is touched: a getter that raises leaves the action
    // as it was.
    const QString caption = command->Caption();
    const bool enabled = command->Enabled();
    const bool checked = command->Checked();
    const QString hint = command->Hint();
    const bool visible = command->Visible();
    const bool autoCheck = command->AutoCheck();
    action->setText(caption);
    action->setEnabled(enabled);
    // QAction ignores setChecked while it is not checkable, hence this order. A command with
    // AutoCheck false and Checked true still becomes checkable, so that its mark can show.
    action->setCheckable(autoCheck || checked);
    action->setChecked(checked);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setVisible(visible);
    action->setProperty(AutoCheckProperty, autoCheck);
}

// Two interface pointers may differ and still belong to one object, so commands are compared
// through IObject instead of by address.
const IObject* IdentityOf(IQapAction* action) {
    return IntfCast<IObject>(action);
}

} // namespace

TQapActions::TQapActions(IQapApplication* application) : TQapCustomActions(application) {}

TQapActions::~TQapActions() {
    // Receivers go first because their handlers use the actions and commands freed after them.
    FReceivers.clear();
    while (!FActions.empty())
        FActions.pop_back();
    FImages.clear();
    FCommands.clear();
}

void TQapActions::CheckIndex(int32_t index) const {
    if (index < 0 || index >= Count())
        throw EListError(Format(qfcmsg::SListIndexError(), {index}));
}

TIntfPtr<IQapAction> TQapActions::Item(int32_t index) const {
    CheckIndex(index);
    return FCommands[size_t(index)];
}

QAction* TQapActions::ActionAt(int32_t index) const {
    CheckIndex(index);
    return FActions[size_t(index)].get();
}

int TQapActions::ImageIndex(const QAction* action) {
    const QVariant value = action ? action->property(ImageIndexProperty) : QVariant();
    return value.isValid() ? value.toInt() : -1;
}

int32_t TQapActions::Add(IQapAction* command) {
    // A null command gets -1 here and raises just below. A command registered earlier returns its
    // old index, with no second action or image.
    const int32_t existing = IndexOf(command);
    if (existing != -1)
        return existing;
    if (command == nullptr)
        RaiseNullObject();
    auto action = std::make_unique<QAction>();
    action->setObjectName(command->Name());
    CopyState(action.get(), command);
    QIcon icon;
    const bool hasImage = ReadImage(command->Image(), icon);
    // Everything is read: the command is taken in.
    int imageIndex = -1;
    if (hasImage) {
        FImages.append(icon);
        imageIndex = int(FImages.size()) - 1;
        action->setIcon(icon);
    }
    action->setProperty(ImageIndexProperty, imageIndex);
    // The raw pointer stays valid after the move into FActions, since only the ownership changes
    // hands and the QAction keeps its address.
    QAction* raw = action.get();
    SetActionHandler(raw, [this, raw] {
        // Without auto-check the command alone sets its check mark: the click keeps the mark it had.
        if (raw->isCheckable() && !raw->property(AutoCheckProperty).toBool())
            raw->setChecked(!raw->isChecked());
        ExecuteQapAction(raw);
    });
    FActions.push_back(std::move(action));
    FCommands.emplace_back(command);

    auto receiver = std::make_unique<TComEventReceiver>();
    // The tag is the action and not its index, which would go stale as soon as RemoveAt closed a
    // gap.
    receiver->Tag = raw;
    receiver->OnEvent = [this](TComEventReceiver* sender, int32_t, uint16_t, const QVariantList&, QVariant*) {
        RefreshQapAction(static_cast<QAction*>(sender->Tag));
    };
    try {
        receiver->SetSource(dynamic_cast<IConnectionPointContainer*>(command));
        receiver->SetEventIid(IID_IQapActionEvents);
        receiver->SetDispId(DISPID_QAP_ACTION_CHANGED);
        receiver->Connect();
    } catch (const std::exception&) {
        // A command without events is registered all the same.
    }
    // Stored even when connecting failed, so that position i in FReceivers still matches position
    // i in the other vectors.
    FReceivers.push_back(std::move(receiver));
    return Count() - 1;
}

int32_t TQapActions::IndexOf(IQapAction* action) const {
    if (action == nullptr)
        return -1;
    const IObject* identity = IdentityOf(action);
    for (size_t i = 0; i < FCommands.size(); ++i)
        if (IdentityOf(FCommands[i].get())->Equals(identity))
            return int32_t(i);
    return -1;
}

int32_t TQapActions::IndexOfName(const QString& name) const {
    for (size_t i = 0; i < FCommands.size(); ++i)
        if (FCommands[i]->Name() == name)
            return int32_t(i);
    return -1;
}

TIntfPtr<IQapAction> TQapActions::GetItemByName(const QString& name) const {
    const int32_t index = IndexOfName(name);
    if (index == -1)
        throw Exception(qapmsg::SInvalidArgument());
    return FCommands[size_t(index)];
}

void TQapActions::RemoveAt(int32_t index) {
    CheckIndex(index);
    FReceivers.erase(FReceivers.begin() + index);
    FCommands.erase(FCommands.begin() + index);
    std::unique_ptr<QAction> action = std::move(FActions[size_t(index)]);
    FActions.erase(FActions.begin() + index);
    // The index lives on the action, so it is read before the action is freed.
    const int imageIndex = ImageIndex(action.get());
    action.reset();
    if (imageIndex != -1) {
        FImages.removeAt(imageIndex);
        for (const auto& other : FActions) {
            const int otherIndex = ImageIndex(other.get());
            // With image indexes 0, -1, 1, 2, removing the action that has 1 leaves 0, -1 and 2;
            // the 2 becomes 1, matching the shortened FImages, while 0 and -1 stay.
            if (otherIndex > imageIndex)
                other->setProperty(ImageIndexProperty, otherIndex - 1);
        }
    }
}

void TQapActions::Clear() {
    FReceivers.clear();
    while (!FActions.empty())
        FActions.pop_back();
    FImages.clear();
    FCommands.clear();
}

QAction* TQapActions::FindAction(IQapAction* action) const {
    if (action == nullptr)
        return nullptr;
    const int32_t index = IndexOf(action);
    return index == -1 ? nullptr : FActions[size_t(index)].get();
}

// Does nothing for an action that is not registered. It returns straight after Execute because the
// command may have changed the vectors, which would make i meaningless.
void TQapActions::ExecuteQapAction(QAction* sender) {
    for (size_t i = 0; i < FActions.size(); ++i)
        if (FActions[i].get() == sender) {
            // The command may unregister itself while it runs.
            const TIntfPtr<IQapAction> command = FCommands[i];
            command->Execute();
            return;
        }
}

// Copies the state that CopyState covers; the icon and the object name stay as Add set them.
void TQapActions::RefreshQapAction(QAction* action) {
    for (size_t i = 0; i < FActions.size(); ++i)
        if (FActions[i].get() == action) {
            CopyState(action, FCommands[i].get());
            return;
        }
}

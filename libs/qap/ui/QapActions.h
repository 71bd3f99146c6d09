// The application's registry of client commands with the user interface behind it: for each
// registered command (IQapAction) an action that toolbars and menus can carry. Clicking the action runs
// the command's Execute; the command's Changed event (heard through a TComEventReceiver) refreshes it.
//
// Positions i of the commands, the actions and the event receivers always belong to one command; the
// icons the commands bring (PNG or SVG images) sit in one image list, reached by each action's image
// index (-1 for none).
#pragma once

#include "qap/QapActionsIntf.h"

#include <QIcon>
#include <QList>
#include <memory>
#include <vector>

class QAction;
class TComEventReceiver;

class TQapActions : public TQapCustomActions {
public:
    explicit TQapActions(IQapApplication* application);
    // Frees the receivers, the actions, the images and the commands, in that order.
    ~TQapActions() override;

    int32_t Count() const override { return int32_t(FCommands.size()); }
    TIntfPtr<IQapAction> Item(int32_t index) const override;
    // Registers the command once and returns its index. Any failure (a property that cannot be read,
    // an image that is neither PNG nor SVG, a command without IObject) registers nothing. A command
    // without events (no connection point) is still registered.
    int32_t Add(IQapAction* action) override;
    // -1 for null; otherwise compared by identity (IObject.Equals); a command without IObject fails.
    int32_t IndexOf(IQapAction* action) const override;
    int32_t IndexOfName(const QString& name) const override;
    // Frees the receiver, the command and the action; the action's image leaves the list and the image
    // indexes after it move down by one.
    void RemoveAt(int32_t index) override;
    TIntfPtr<IQapAction> GetItemByName(const QString& name) const override;
    void Clear() override;

    // The action made for a registered command, or null.
    QAction* FindAction(IQapAction* action) const;
    QAction* ActionAt(int32_t index) const;
    // The image list.
    const QList<QIcon>& Images() const { return FImages; }
    // The image index of an action (-1 for none).
    static int ImageIndex(const QAction* action);

private:
    void CheckIndex(int32_t index) const;
    void ExecuteQapAction(QAction* sender);
    void RefreshQapAction(QAction* action);

    std::vector<TIntfPtr<IQapAction>> FCommands;
    std::vector<std::unique_ptr<QAction>> FActions;
    QList<QIcon> FImages;
    std::vector<std::unique_ptr<TComEventReceiver>> FReceivers;
};

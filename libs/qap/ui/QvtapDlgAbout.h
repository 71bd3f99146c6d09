// The product family's about box: the host's about box with the family's banner, white texts on the
// family's dark colour, and the maker's web address, postal address and support mail, the two addresses
// opening with the desktop's programs when clicked (underlined while the mouse is over them).
#pragma once

#include "qap/ui/QapDlgHostAppAbout.h"

class QLabel;

class TVeltaAboutDlg : public THostAppAboutDlg {
    Q_OBJECT
public:
    explicit TVeltaAboutDlg(QWidget* parent = nullptr);

    // Open the maker's web address, and a mail to the support address.
    void lbUrlClick();
    void lbEmailClick();
    void lbUrlMouseEnter();
    void lbUrlMouseLeave();
    void lbEmailMouseEnter();
    void lbEmailMouseLeave();

    QLabel* lbUrl() const { return FUrl; }
    QLabel* lbAddress() const { return FAddress; }
    QLabel* lbEmail() const { return FEmail; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* FUrl;
    QLabel* FAddress;
    QLabel* FEmail;
};

// The form colour of the family's about box: red 2, green 73, blue 77.
inline constexpr int32_t VeltaAboutColor = 5064962;

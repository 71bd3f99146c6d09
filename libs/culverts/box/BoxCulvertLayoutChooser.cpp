/*
 * Routes a layout question by its kind to the matching typed operation and packs the northern pair
 * into one number; a cancelled choice or an unknown kind gives an empty answer.
 */
#include "culverts/box/BoxCulvertLayoutChooser.h"

std::optional<int32_t> TBoxCulvertLayoutChooser::ChooseLayout(const TCulvertLayoutQuestion& question) {
    if (question.Kind == boxlayout::Ordinary)
        return ChooseOrdinaryLayout(question.Argument != 0);
    if (question.Kind == boxlayout::Northern) {
        const std::optional<TBoxNorthernLayout> chosen = ChooseNorthernLayout(question.Argument != 0);
        if (!chosen)
            return std::nullopt;
        return boxlayout::NorthernAnswer(chosen->Layout, chosen->LinkLength);
    }
    if (question.Kind == boxlayout::Plain)
        return ChoosePlainLayout();
    return std::nullopt;
}

/*
 * Builds custom-type buttons in two forms, one with a title over background images and one sized
 * by its image; both skip an image or action that is empty and return the button without adding it
 * to a view.
 */
#include "trade_kit/WTButtonFactroy.h"

ns::Ref<ui::Button> WTButtonFactroy::newButtonWithTitle(const std::string& title, const void* target, Action action,
                                                        const cg::Rect& frame, cg::ImageRef image,
                                                        cg::ImageRef imagePressed, bool darkTextColor) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom, frame);
    button->setTitle(title, ui::ControlStateNormal);
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    button->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    button->setTitleColor(darkTextColor ? cg::kBlack : cg::kWhite, ui::ControlStateNormal);
    if (image) button->setBackgroundImage(image, ui::ControlStateNormal, 12, 0);
    if (imagePressed) button->setBackgroundImage(imagePressed, ui::ControlStateHighlighted, 12, 0);
    // The action is tested before it is moved from; when it is empty nothing is registered, even
    // if a target was given.
    if (action) button->addTarget(target, std::move(action), ui::ControlEventTouchUpInside);
    button->setBackgroundColor(cg::kClear);
    return button;
}

ns::Ref<ui::Button> WTButtonFactroy::imgButtonWithTarget(const void* target, Action action, cg::ImageRef image,
                                                         cg::ImageRef imagePressed) {
    // The normal image alone sets the size: one of 40 by 30 gives the frame (0, 0, 40, 30),
    // whatever imagePressed measures.
    cg::Size size = image ? image->size() : cg::Size();
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom, cg::Rect(0, 0, size.width, size.height));
    if (image) button->setImage(image, ui::ControlStateNormal);
    if (imagePressed) button->setImage(imagePressed, ui::ControlStateHighlighted);
    if (action) button->addTarget(target, std::move(action), ui::ControlEventTouchUpInside);
    button->setBackgroundColor(cg::kClear);
    return button;
}

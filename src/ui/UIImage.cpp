/*
 * Loads a PNG by path; an empty path is turned away first because front() needs a character.
 */
#include "ui/UIImage.h"

#include "foundation/paths.h"

cg::ImageRef UIImageNamed(const std::string& path) {
    if (path.empty()) return nullptr;
    return cg::Image::fromPNGFile(path.front() == '/' ? path : ns::bundleResourcePath(path));
}

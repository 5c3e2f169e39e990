#pragma once
// GB18030 bytes of a UTF-8 text through iconv directly: an oracle independent of the encoding code
// under test.
#include <iconv.h>

#include <string>

namespace testsupport {

inline std::string iconvGB18030(const std::string& utf8) {
    iconv_t cd = iconv_open("GB18030", "UTF-8");
    std::string in = utf8, out(utf8.size() * 4 + 4, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t left = in.size(), room = out.size();
    iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    out.resize(out.size() - room);
    return out;
}

}  // namespace testsupport

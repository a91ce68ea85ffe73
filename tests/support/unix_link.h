#pragma once

// Unix symbolic links for the tests under Wine, which starts Unix programs for Windows ones:
// the way users who move Steam's data to another drive link it. Wine shows such a link as its
// target's file, a link whose target is missing as nothing at all, and its own calls delete a
// link's target rather than the link, so links are made and removed with /bin/ln and /bin/rm.
// Wine gives no handle of a Unix process, so each call waits for what it does to show.
#include <string>
#include <string_view>

namespace zandrel::test_support {

// Makes the link `linkName` in the folder `folder` (a Windows path) to `target`, which is taken
// relative to `folder` ("../moved/config.vdf") and must exist; true once the link shows.
bool MakeUnixSymbolicLink(const std::wstring& folder,
                          const std::string& target,
                          const std::string& linkName);

// The folder `name` in `parent`, made at once and removed at the end with everything in it,
// links included.
class LinkFolder {
  public:
    LinkFolder(const std::wstring& parent, const std::wstring& name);
    LinkFolder(const LinkFolder&) = delete;
    LinkFolder& operator=(const LinkFolder&) = delete;
    ~LinkFolder();

    [[nodiscard]] const std::wstring& Path() const { return path; }
    // Path() + "\" + name.
    [[nodiscard]] std::wstring File(std::wstring_view child) const {
        return path + L"\\" + std::wstring(child);
    }
    // Makes the folder "moved" in this folder with `bytes` as its file `fileName` (ASCII), and
    // the link `fileName` here to that file: a file moved to another drive and linked in its place.
    // True when all of it worked.
    bool LinkToMovedFile(const std::string& fileName, std::string_view bytes) const;

  private:
    std::wstring parent;
    std::wstring name;
    std::wstring path;
};

}  // namespace zandrel::test_support

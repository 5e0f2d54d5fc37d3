#pragma once

// The keys of the shared settings file that both programs read or write,
// so the two agree on their names and defaults.
namespace lsn::settingkeys {

// The player's program: the player records its own path, the editor starts
// it and registers lessons for it. A bare name is looked up on PATH.
inline constexpr const char* kPlayerPath = "lnzPlayFile";
inline constexpr const char* kPlayerPathDefault = "lsnPlay";

// The last player password and the document password, both kept in
// protected form only.
inline constexpr const char* kPlayPassword = "PlayPasswd";
inline constexpr const char* kDocumentPassword = "Password";

// Where the watermark sits and how opaque it is: the editor's watermark
// window and the player's picture answers share them.
inline constexpr const char* kLogoLocation = "LogoFileLocation";
inline constexpr const char* kLogoLocationDefault = "左上";
inline constexpr const char* kMasterAlpha = "MasterAlpha";
inline constexpr int kMasterAlphaDefault = 255;

// The windows' language: "zh_CN" or "en"; absent follows the desktop.
inline constexpr const char* kLanguage = "Language";

} // namespace lsn::settingkeys

#pragma once

// Facts about the platform the engine runs on, fixed when the program is built. The path routines
// write DirSep between folders (and accept "\" as well as "/" when they read).
class TGIS_EnvironmentInfo_Class {
 public:
  constexpr bool Is32() const { return sizeof(void*) == 4; }
  constexpr bool Is64() const { return sizeof(void*) == 8; }
  constexpr bool IsWindows() const { return false; }
#if defined(__APPLE__)
  constexpr bool IsMac() const { return true; }
#else
  constexpr bool IsMac() const { return false; }
#endif
  constexpr bool IsUnix() const { return true; }
  constexpr bool IsNative() const { return true; }
  constexpr bool IsNET() const { return false; }
  constexpr bool IsMsNET() const { return false; }
  constexpr bool IsMono() const { return false; }
  constexpr char DirSep() const { return '/'; }
};

// The one instance.
inline constexpr TGIS_EnvironmentInfo_Class GisEnvironmentInfo{};

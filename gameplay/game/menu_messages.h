#pragma once

// Names of the operations that the menu screens' on-screen buttons call (their UiCall methods).

namespace kx::msg {

inline constexpr const char* LoadMenu = "LoadMenu";
inline constexpr const char* StartGame = "StartGame";
inline constexpr const char* ExitGame = "ExitGame";
inline constexpr const char* NextMission = "NextMission";
inline constexpr const char* GoToMainMenu = "GoToMainMenu";
inline constexpr const char* RestartGame = "RestartGame";
inline constexpr const char* OpenScene = "OpenScene";

} // namespace kx::msg

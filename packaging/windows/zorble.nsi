; The Windows installer of Zorble Zan. It installs for the player's own account, so it never asks
; for administrator rights, and its uninstaller takes away what it put there and nothing else:
; a player's own files in the game's folder stay, and so do the settings and records the game
; keeps under the player's application data.
;
;   makensis -V2 -DVERSION=0.1.0 -DSRC=folder-of-the-files -DOUT=zorble-0.1.0-setup.exe
;            [-DICON=zorble.ico] zorble.nsi
;
; Silent: setup.exe /S [/D=C:\path\without\quotes] and uninstall.exe /S.

Unicode true
; The game is a 64-bit program; so is its installer, which then runs where the game runs.
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS all
SetCompressor /SOLID lzma

!ifndef VERSION
  !error "-DVERSION= is missing"
!endif
!ifndef SRC
  !error "-DSRC= is missing"
!endif
!ifndef OUT
  !error "-DOUT= is missing"
!endif

!define APP_NAME "Zorble Zan"
!define PUBLISHER "The Zorble Zan developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZorbleZan"
!define SHORTCUT "$SMPROGRAMS\${APP_NAME}.lnk"

Name "${APP_NAME}"
OutFile "${OUT}"
InstallDir "$LOCALAPPDATA\Programs\${APP_NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${APP_NAME}"
VIAddVersionKey /LANG=0 "FileDescription" "${APP_NAME} setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) ${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"

!include MUI2.nsh
!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!define MUI_FINISHPAGE_RUN "$INSTDIR\zorble.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is the default; Windows' own language picks another one when it matches.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Japanese"

; Every file the game's folder gets, named once for installing and for removing.
!macro ZorbleFiles DO
  !insertmacro ${DO} "zorble.exe"
  !insertmacro ${DO} "zorble-sim.exe"
  !insertmacro ${DO} "zorble-pack.exe"
  !insertmacro ${DO} "data.dat"
  !if /FileExists "${SRC}/README.txt"
    !insertmacro ${DO} "README.txt"
  !endif
  !if /FileExists "${SRC}/LICENSE.txt"
    !insertmacro ${DO} "LICENSE.txt"
  !endif
!macroend
!macro PutFile NAME
  File "${SRC}/${NAME}"
!macroend
!macro RemoveFile NAME
  Delete "$INSTDIR\${NAME}"
!macroend

Section
  SetOutPath "$INSTDIR"
  !insertmacro ZorbleFiles PutFile
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcut starts the game in its own folder, where data.dat is.
  CreateShortcut "${SHORTCUT}" "$INSTDIR\zorble.exe" "" "$INSTDIR\zorble.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zorble.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize 0 $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  !insertmacro ZorbleFiles RemoveFile
  Delete "$INSTDIR\uninstall.exe"
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Only once empty: whatever the player put there stays.
  RMDir "$INSTDIR"
SectionEnd

; Zelquor's installer for Windows: one 32-bit installer that runs on every Windows from 7 to 11 and
; installs the build that fits the machine (the 64-bit build on x64 Windows, the 32-bit build on
; 32-bit Windows and on Windows on ARM, which runs it through its emulation). It installs for the
; user alone, into the user's own programs folder with no administrator, adds a Start-menu entry
; and an entry in the list of programs; the uninstaller takes all of that away again and leaves
; the chat client's font colour as the user chose it.
;
; Made by installer.cmake, which defines VERSION, VERSION_QUAD (four numbers), BUILD_X64 and
; BUILD_X86 (the two builds' staged files), OUTFILE and, to sign, SIGN (a command taking a file).

Unicode true
Target x86-unicode
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelquor"
!define SHORTCUT "$SMPROGRAMS\Zelquor.lnk"
; zelquor.exe holds this mutex while it runs (app/main_win32.cpp).
!define RUNNING_MUTEX "Local\Zelquor-running"

Name "Zelquor"
OutFile "${OUTFILE}"
SetCompressor /SOLID lzma
; The installer holds no file times: the same builds make the same installer.
SetDateSave off
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Zelquor"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "Zelquor"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Zelquor ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "LegalCopyright" "The Zelquor authors"

!ifdef SIGN
  !finalize `${SIGN} "%1"`
  !uninstfinalize `${SIGN} "%1"`
!endif

!define MUI_WELCOMEPAGE_TITLE "Zelquor ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "Zelquor chooses the colour of the text you type in the Internet Gaming Zone chat rooms.$\r$\n$\r$\nIt is installed for you alone, in your own programs folder: no administrator is needed. If Zelquor is running, close it first.$\r$\n$\r$\nClick Next to continue."
!define MUI_FINISHPAGE_RUN "$INSTDIR\zelquor.exe"
!define MUI_CUSTOMFUNCTION_UNABORT un.RemoveTemporaryCopy
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${BUILD_X64}/LICENSE"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Waits until no Zelquor runs: the user closes it and retries, or cancels and nothing changes
; (the silent answer is Cancel). A running zelquor.exe cannot be replaced or removed.
!macro WAIT_UNTIL_CLOSED un
Function ${un}WaitUntilClosed
  check:
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p.r0'
    ${If} $0 P<> 0
      System::Call 'kernel32::CloseHandle(p r0)'
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Zelquor is running. Close it, then click Retry." /SD IDCANCEL IDRETRY check
      SetErrorLevel 2
      Abort "Zelquor is running: nothing was changed."
    ${EndIf}
FunctionEnd
!macroend
!insertmacro WAIT_UNTIL_CLOSED ""
!insertmacro WAIT_UNTIL_CLOSED "un."

Section "Install"
  SetShellVarContext current
  Call WaitUntilClosed
  SetOutPath "$INSTDIR"
  ${If} ${IsNativeAMD64}
    File "${BUILD_X64}/zelquor.exe"
  ${Else}
    File "${BUILD_X86}/zelquor.exe"
  ${EndIf}
  File "${BUILD_X64}/README.md"
  File "${BUILD_X64}/LICENSE"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "${SHORTCUT}" "$INSTDIR\zelquor.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Zelquor ${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Zelquor authors"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zelquor.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; What the list of programs shows as the size, in KiB.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Started the usual way, the uninstaller runs from a copy of itself in %TEMP% (so that it can remove
; Uninstall.exe); started with _?=<folder> it runs in place and leaves Uninstall.exe and the folder
; to whoever started it.
Function un.RunsInPlace
  ${If} $EXEDIR == $INSTDIR
    Push 1
  ${Else}
    Push 0
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  Call un.WaitUntilClosed
  Call un.RunsInPlace
  Pop $1
  Delete "$INSTDIR\zelquor.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\LICENSE"
  ${If} $1 == 0
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
  ${EndIf}
  ; Success is claimed only when every file of ours is gone.
  StrCpy $2 ""
  ${If} ${FileExists} "$INSTDIR\zelquor.exe"
  ${OrIf} ${FileExists} "$INSTDIR\README.md"
  ${OrIf} ${FileExists} "$INSTDIR\LICENSE"
    StrCpy $2 "1"
  ${EndIf}
  ${If} $1 == 0
  ${AndIf} ${FileExists} "$INSTDIR\Uninstall.exe"
    StrCpy $2 "1"
  ${EndIf}
  ${If} $2 != ""
    MessageBox MB_OK|MB_ICONSTOP "Some of Zelquor's files in $INSTDIR could not be removed. Close every program that uses them and uninstall again." /SD IDOK
    SetErrorLevel 2
    Abort "Zelquor is not uninstalled."
  ${EndIf}
  Delete "${SHORTCUT}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

; The copy in %TEMP% cannot remove itself while it runs: a hidden command prompt removes its folder
; once it has ended. Only a folder that Windows' uninstaller start-up made in %TEMP%
; (~nsu*.tmp) is ever removed.
Function un.RemoveTemporaryCopy
  Call un.RunsInPlace
  Pop $0
  ${If} $0 == 1
    Return
  ${EndIf}
  ${GetParent} "$EXEDIR" $0
  ${GetFileName} "$EXEDIR" $1
  StrCpy $2 $1 4
  ${If} $0 != $TEMP
  ${OrIf} $2 != "~nsu"
    Return
  ${EndIf}
  ; Tries after about 1, 3, 8 and 18 seconds (ping is the command prompt's way to wait); plain
  ; steps only, which every command prompt, Wine's too, reads alike.
  StrCpy $3 'rd /s /q "$EXEDIR" 2>nul'
  ; The command prompt starts in the output folder: never in the one it is to remove.
  SetOutPath "$TEMP"
  StrCpy $4 'ping -n 2 127.0.0.1 >nul & $3 & ping -n 3 127.0.0.1 >nul & $3 & ping -n 6 127.0.0.1 >nul & $3'
  ExecShell "" "$SYSDIR\cmd.exe" '/d /q /c $4 & ping -n 11 127.0.0.1 >nul & $3' SW_HIDE
FunctionEnd

Function un.onUninstSuccess
  Call un.RemoveTemporaryCopy
FunctionEnd

Function un.onUninstFailed
  Call un.RemoveTemporaryCopy
FunctionEnd

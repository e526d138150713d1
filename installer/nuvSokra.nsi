; The per-user installer of nuvSokra: the finder, its search service and
; client library, and the web pane's page, into the user's own program folder
; with no elevation. makensis is given BIN_DIR (the build's bin folder),
; ICON, VERSION and OUT_FILE on its command line (see installer/CMakeLists.txt).
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define PRODUCT "nuvSokra"
!define FINDER "orvelSokra.exe"
!define UNINSTALLER "uninst.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "orvelSokra"

Name "${PRODUCT}"
OutFile "${OUT_FILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; Installing again goes where the user put it the first time.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "nuvsoft"
VIAddVersionKey /LANG=0 "LegalCopyright" "nuvsoft"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${FINDER}"
!define MUI_FINISHPAGE_RUN_TEXT "启动 ${PRODUCT}"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; Ends every process whose program lies in the install folder: the finder
; first, so that it starts nothing more, then the rest, which is its search
; service. Only processes this user may open are seen, so another user's
; copies are left alone.
!macro END_PROGRAMS_IN_INSTDIR un
Function ${un}EndProgramsInInstDir
  Push $R0
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  Push $R7
  Push $R8
  Push $R9
  ; An uninstaller run in place (with _?=) lies in the folder too.
  System::Call "kernel32::GetCurrentProcessId() i .R9"
  StrCpy $R8 "$INSTDIR\${FINDER}"
  ${Do}
    System::Alloc 65536
    Pop $R0
    System::Call "kernel32::K32EnumProcesses(p R0, i 65536, *i .R1)"
    IntOp $R1 $R1 / 4
    StrCpy $R2 0
    ${DoWhile} $R2 < $R1
      IntOp $R3 $R2 * 4
      IntPtrOp $R3 $R0 + $R3
      System::Call "*$R3(i .R4)"
      StrCpy $R5 0
      ${If} $R4 <> $R9
        ; PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE
        System::Call "kernel32::OpenProcess(i 0x101001, i 0, i R4) p .R5"
      ${EndIf}
      ${If} $R5 P<> 0
        StrCpy $R6 ""
        System::Call "kernel32::QueryFullProcessImageNameW(p R5, i 0, w .R6, *i ${NSIS_MAX_STRLEN})"
        ${If} $R8 == ""
          ; The second round: any program of the folder's.
          StrCpy $R7 "$INSTDIR\"
          StrLen $R3 $R7
          StrCpy $R6 $R6 $R3
        ${Else}
          StrCpy $R7 $R8
        ${EndIf}
        ${If} $R6 == $R7
          System::Call "kernel32::TerminateProcess(p R5, i 0)"
          System::Call "kernel32::WaitForSingleObject(p R5, i 5000)"
        ${EndIf}
        System::Call "kernel32::CloseHandle(p R5)"
      ${EndIf}
      IntOp $R2 $R2 + 1
    ${Loop}
    System::Free $R0
    ${If} $R8 == ""
      ${Break}
    ${EndIf}
    StrCpy $R8 ""
  ${Loop}
  Pop $R9
  Pop $R8
  Pop $R7
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd
!macroend
!insertmacro END_PROGRAMS_IN_INSTDIR ""
!insertmacro END_PROGRAMS_IN_INSTDIR "un."

Section "${PRODUCT}" SecProduct
  SectionIn RO
  SetShellVarContext current
  ; An earlier copy that runs would keep its files locked.
  Call EndProgramsInInstDir
  SetOutPath "$INSTDIR"
  File "${BIN_DIR}\${FINDER}"
  File "${BIN_DIR}\NuvFileSearch.dat"
  File "${BIN_DIR}\NuvSearch.dll"
  SetOutPath "$INSTDIR\ShareHtml"
  File /r "${BIN_DIR}\ShareHtml\*"
  ; The shortcut starts the finder in its own folder.
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${FINDER}" "" "$INSTDIR\${FINDER}" 0
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${FINDER},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "nuvsoft"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize ${SecProduct} $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Call un.EndProgramsInInstDir
  Delete "$INSTDIR\${FINDER}"
  Delete "$INSTDIR\NuvFileSearch.dat"
  Delete "$INSTDIR\NuvSearch.dll"
  ; The user may have put a service ini beside the service.
  Delete "$INSTDIR\NuvFileSearch.ini"
  RMDir /r "$INSTDIR\ShareHtml"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only when empty: anything else the user keeps there stays.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  ; The service's index, its roots file and anything else it keeps there.
  RMDir /r "$LOCALAPPDATA\${PRODUCT}"
  ; Start with Windows is the finder's own value: with the finder gone it
  ; could only fail at the next sign-in.
  DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

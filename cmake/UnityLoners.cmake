# Sources that compile alone, not in their folder's unity batch: a helper of theirs shares its name
# with a neighbour's (see cmake/UnityByFolder.cmake). Paths from the checkout's root.
set(VISTREL_UNITY_LONERS
    Benchmarks/LibraryBenchmarks.cpp
    Sources/VistrelKit/Editing/AnnotationSelectionClipboard.cpp
    Tests/App/Capture/FinishingSelectionTests.cpp
    Tests/App/Capture/OverlayPresentationTests.cpp
    Tests/App/Shell/AppDelegateGuideTests.cpp
    Tests/App/Shell/AppDelegateQuitTests.cpp
    Tests/App/Shell/AppDelegateRecordingTests.cpp
    Tests/Desktop/Output/ExportWindowDesktopTests.cpp
    Tests/Desktop/Shell/SecondLaunchDesktopTests.cpp
    Tests/Desktop/Shell/ShortcutSettingsDesktopTests.cpp
    Tests/VistrelKit/Editing/AnnotationStylePresetsTests.cpp
    Tests/VistrelKit/Editing/AnnotationStyleTests.cpp
    Tests/VistrelKit/Editing/EditorImageImportTests.cpp
    Tests/VistrelKit/Shortcuts/ShortcutProfileTests.cpp
)

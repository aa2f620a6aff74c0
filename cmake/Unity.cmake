# Sources compiled on their own in a unity build: each shares the name of a file-local helper or constant with
# another source of its target, so the two cannot stand in one batch. Paths are relative to the repository root.
# Renaming or folding the helper into a shared header takes a file off this list.
set(PM_UNITY_SEPARATE
    camera/capture/CapturePipeline.cpp
    camera/upload/FtpRequestHandler.cpp
    camera/upload/FtpRequests.cpp
    camera/gallery/GalleryModel.cpp
    camera/capture/MainTimer.cpp
    camera/motion/MotionOptsView.cpp
    camera/gallery/MovieBar.cpp
    camera/options/OptionsDialog.cpp
    camera/options/UploadDialogs.cpp
    camera/options/UploadOptions.cpp
    camera/app/VigiloWindow.cpp
    camera/app/tests/VigiloCommandsTest.cpp
    camera/app/tests/VigiloSetupTest.cpp
    camera/app/tests/VigiloWindowTest.cpp
    camera/gallery/tests/GalleryModelTest.cpp
    camera/profiles/tests/UserProfileTest.cpp
    convert/uVekexpPage.cpp
    convert/uVekrtfPicture.cpp
    document/tests/KindTableTest.cpp
    document/tests/UndoListTest.cpp
    document/tests/UpgradeTest.cpp
    document/tests/WorkingPageTest.cpp
    document/uVekpictureWrite.cpp
    document/uVektesto.cpp
    document/uVektestoWrite.cpp
    foundation/tests/uHtmlEntitiesTest.cpp
    platform/tests/RegistryTest.cpp
    testing/TestMain.cpp
    textbox/tests/TaggedTextTest.cpp
    textbox/tests/TextEditTest.cpp
    textbox/uVekParaEdit.cpp
    textbox/uVekTextEdit.cpp
    textbox/uVekTransfer.cpp
    writer/dialogs/convert/ConvertPathPanel.cpp
    writer/dialogs/convert/ImportDialogModel.cpp
    writer/dialogs/convert/ImportDialogView.cpp
    writer/dialogs/links/LinkDialogView.cpp
    writer/dialogs/links/SpecialLinkView.cpp
    writer/dialogs/links/tests/InsertObjectModelTest.cpp
    writer/dialogs/links/tests/LinkDialogViewTest.cpp
    writer/dialogs/links/tests/SpecialLinkModelTest.cpp
    writer/dialogs/links/tests/SpecialLinkViewTest.cpp
    writer/dialogs/pictures/AlbumView.cpp
    writer/dialogs/pictures/ImagePropertiesView.cpp
    writer/dialogs/search/SearchWindowView.cpp
    writer/options/uDocumentOptionsView.cpp
    writer/options/uWindowsToolbarsView.cpp
    writer/sfx/tests/SpoolixTest.cpp
)

# Marks the sources above in every target that compiles them. Called once, after every folder.
# The fuzz build compiles file by file, so a source of a library a fuzz target links that leans on another's
# includes fails there; with its tests (PM_TESTS, the program tests under the sanitizers) every other target is
# compiled in batches, as in the g++ build, which keeps that stage within its time.
function(pm_apply_unity_exclusions)
    set(batched "")
    if(PM_FUZZ AND PM_TESTS)
        get_property(fuzzers GLOBAL PROPERTY PM_FUZZERS)
        list(TRANSFORM fuzzers REPLACE "\\|.*" "")
        pm_link_closure(fuzzed ${fuzzers})
        pm_tree_targets(all)
        foreach(entry ${all})
            string(REPLACE "|" ";" entry "${entry}")
            list(GET entry 1 t)
            get_target_property(type ${t} TYPE)
            if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
               AND NOT t IN_LIST fuzzed)
                set_target_properties(${t} PROPERTIES UNITY_BUILD ON)
                list(APPEND batched ${t})
            endif()
        endforeach()
    elseif(NOT PM_UNITY)
        return()
    endif()
    list(TRANSFORM PM_UNITY_SEPARATE PREPEND "${PROJECT_SOURCE_DIR}/" OUTPUT_VARIABLE separate)
    pm_tree_targets(all)
    foreach(entry ${all})
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 dir)
        list(GET entry 1 t)
        if(NOT PM_UNITY AND NOT t IN_LIST batched)
            continue()
        endif()
        get_target_property(sources ${t} SOURCES)
        if(NOT sources)
            continue()
        endif()
        foreach(source ${sources})
            get_filename_component(full "${source}" ABSOLUTE BASE_DIR "${dir}")
            if(full IN_LIST separate)
                set_property(SOURCE "${full}" DIRECTORY "${dir}" PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endforeach()
    endforeach()
endfunction()

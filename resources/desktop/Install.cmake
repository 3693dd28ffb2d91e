# `cmake --install build --prefix <prefix>`: the program folder (the executable with its pointer,
# splash picture, sample skin, database tool, reader of Access files and database), a launcher on
# PATH, the desktop entry, the icon in the hicolor theme and the AppStream metainfo.
include(GNUInstallDirs)

set(TELVARIN_PROGRAM_DIR "lib/telvarin" CACHE STRING "The program folder, relative to the install prefix")
set(TELVARIN_APP_ID "com.quillmere.Telvarin")
set(desktop ${CMAKE_SOURCE_DIR}/resources/desktop)

install(TARGETS telvarin telvarin-createdb telvarin-jet-reader RUNTIME DESTINATION ${TELVARIN_PROGRAM_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/HAND-M.CUR DESTINATION ${TELVARIN_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/Splash DESTINATION ${TELVARIN_PROGRAM_DIR})
# The sample skin stays a sample: copying it to x/o.cjs puts it to use.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/skins DESTINATION ${TELVARIN_PROGRAM_DIR})

# The launcher finds the program folder relative to itself, so a moved installation still starts.
file(RELATIVE_PATH TELVARIN_RELATIVE_PROGRAM_DIR /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${TELVARIN_PROGRAM_DIR})
configure_file(${desktop}/telvarin.in ${CMAKE_BINARY_DIR}/launcher/telvarin @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/launcher/telvarin DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${desktop}/${TELVARIN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop}/${TELVARIN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop}/icons/telvarin.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TELVARIN_APP_ID}.svg)
foreach(size 48 64 128 256)
    install(FILES ${desktop}/icons/telvarin-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${TELVARIN_APP_ID}.png)
endforeach()

# A database only where there is none: an installation over an older one keeps the user's contacts.
# The installed tool makes it, with the everyday contact types; it refuses to overwrite a file itself.
install(CODE "
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TELVARIN_PROGRAM_DIR}\")
    if(EXISTS \"\${folder}/Contacts.mdb\" OR IS_SYMLINK \"\${folder}/Contacts.mdb\")
        message(STATUS \"Kept: \${folder}/Contacts.mdb\")
    else()
        execute_process(COMMAND \"\${folder}/telvarin-createdb\" \"\${folder}/Contacts.mdb\" RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR \"could not create \${folder}/Contacts.mdb\")
        endif()
    endif()
")

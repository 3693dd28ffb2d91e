# `cmake --install build --prefix <prefix>`: the program folder (the executable with its pointer,
# splash picture, sample skin, command-line tools, reader of Access files and database), launchers on
# PATH, the desktop entry, the icon in the hicolor theme, the AppStream metainfo and the manual pages.
#
# An installation shared by every user of the computer (the Debian package) is installed with
# -DTELVARIN_SHARED_INSTALLATION=ON given to the install script (scripts/package.sh does): its program
# folder gets the marker that sends each user's contacts to their own folder, and no database.
include(GNUInstallDirs)

set(TELVARIN_PROGRAM_DIR "lib/telvarin" CACHE STRING "The program folder, relative to the install prefix")
set(TELVARIN_APP_ID "com.quillmere.Telvarin")
set(desktop ${CMAKE_SOURCE_DIR}/resources/desktop)
# The file DatabaseLocation looks for in the program folder.
set(TELVARIN_SHARED_MARKER shared-installation)

# Every program installed; `cmake --build build --target programs` builds them (scripts/package.sh).
set(TELVARIN_PROGRAMS telvarin telvarin-createdb telvarin-cli telvarin-jet-reader)
install(TARGETS ${TELVARIN_PROGRAMS} RUNTIME DESTINATION ${TELVARIN_PROGRAM_DIR})
add_custom_target(programs)
add_dependencies(programs ${TELVARIN_PROGRAMS})
install(FILES ${CMAKE_SOURCE_DIR}/resources/HAND-M.CUR DESTINATION ${TELVARIN_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/Splash DESTINATION ${TELVARIN_PROGRAM_DIR})
# The sample skin stays a sample: copying it to x/o.cjs puts it to use.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/skins DESTINATION ${TELVARIN_PROGRAM_DIR})

# The handbook, where there is one, beside the program as its other files.
if(EXISTS ${CMAKE_SOURCE_DIR}/resources/help)
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/help DESTINATION ${TELVARIN_PROGRAM_DIR})
endif()

# The launchers find the program folder relative to themselves, so a moved installation still starts,
# and the command-line tools see the program folder the program sees.
file(RELATIVE_PATH TELVARIN_RELATIVE_PROGRAM_DIR /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${TELVARIN_PROGRAM_DIR})
foreach(TELVARIN_LAUNCHED telvarin telvarin-createdb telvarin-cli)
    configure_file(${desktop}/telvarin.in ${CMAKE_BINARY_DIR}/launcher/${TELVARIN_LAUNCHED} @ONLY)
    install(PROGRAMS ${CMAKE_BINARY_DIR}/launcher/${TELVARIN_LAUNCHED} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/man/telvarin.1 ${CMAKE_SOURCE_DIR}/resources/man/telvarin-cli.1
              ${CMAKE_SOURCE_DIR}/resources/man/telvarin-createdb.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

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
    if(TELVARIN_SHARED_INSTALLATION)
        file(WRITE \"\${folder}/${TELVARIN_SHARED_MARKER}\"
             \"Telvarin is installed here for every user of the computer: each keeps their contacts in \"
             \"\\$XDG_DATA_HOME/Telvarin (normally ~/.local/share/Telvarin).\\n\")
    elseif(EXISTS \"\${folder}/Contacts.mdb\" OR IS_SYMLINK \"\${folder}/Contacts.mdb\")
        message(STATUS \"Kept: \${folder}/Contacts.mdb\")
    else()
        execute_process(COMMAND \"\${folder}/telvarin-createdb\" \"\${folder}/Contacts.mdb\" RESULT_VARIABLE rc)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR \"could not create \${folder}/Contacts.mdb\")
        endif()
    endif()
")

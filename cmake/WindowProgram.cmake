# The Windows window program ondravel.exe (src/win32, Win32 API only), with its resources: the manifest,
# the version from the project's one version number, the program's icon and the dialog's pictures,
# made from the PNG pictures with ImageMagick at build time.
if(TARGET ondravel)
    message(FATAL_ERROR "On Windows the window program is the native one in src/win32: configure with -DONDRAVEL_WITH_QT=OFF")
endif()
enable_language(RC)
find_program(ONDRAVEL_CONVERT NAMES convert REQUIRED)

set(icon_dir ${CMAKE_BINARY_DIR}/win32-icons)
set(icons)
# The program's icon: every size of the packaging's pictures in one .ico.
file(GLOB app_pictures ${PROJECT_SOURCE_DIR}/packaging/icons/ondravel-*.png)
list(SORT app_pictures COMPARE NATURAL)
add_custom_command(OUTPUT ${icon_dir}/ondravel.ico
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
    COMMAND ${ONDRAVEL_CONVERT} ${app_pictures} ${icon_dir}/ondravel.ico
    DEPENDS ${app_pictures}
    COMMENT "Making the program's icon")
list(APPEND icons ${icon_dir}/ondravel.ico)
# The dialog's pictures and the image buttons' glyphs, as the window program's design has them.
foreach(picture serial network ok cancel advanced folder)
    set(png ${PROJECT_SOURCE_DIR}/src/gui/icons/${picture}.png)
    add_custom_command(OUTPUT ${icon_dir}/${picture}.ico
        COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
        COMMAND ${ONDRAVEL_CONVERT} ${png} ${icon_dir}/${picture}.ico
        DEPENDS ${png}
        COMMENT "Making the picture ${picture}.ico")
    list(APPEND icons ${icon_dir}/${picture}.ico)
endforeach()

set(ONDRAVEL_ICON_DIR ${icon_dir})
set(ONDRAVEL_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(ONDRAVEL_MANIFEST ${CMAKE_BINARY_DIR}/win32/ondravel.manifest)
configure_file(${PROJECT_SOURCE_DIR}/src/win32/ondravel.manifest ${ONDRAVEL_MANIFEST} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/src/win32/ondravel.rc.in ${CMAKE_BINARY_DIR}/win32/ondravel.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/win32/ondravel.rc PROPERTIES
    OBJECT_DEPENDS "${icons};${ONDRAVEL_MANIFEST};${PROJECT_SOURCE_DIR}/src/win32/ResourceIds.h")

file(GLOB win32_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/win32/*.cpp)
list(FILTER win32_sources EXCLUDE REGEX ".*/main\\.cpp$")
add_library(ondravel_win32 STATIC ${win32_sources})
target_include_directories(ondravel_win32 PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(ondravel_win32 PUBLIC ondravel_form ondravel_program comctl32 comdlg32 gdi32 user32)

add_executable(ondravel WIN32 ${PROJECT_SOURCE_DIR}/src/win32/main.cpp ${CMAKE_BINARY_DIR}/win32/ondravel.rc)
target_link_libraries(ondravel PRIVATE ondravel_win32)

if(ONDRAVEL_TESTS)
    # The test's driver of the window program (scripts/wine/window-program.sh): a console program that
    # finds the dialog's windows and sends them messages.
    add_executable(gui_driver ${PROJECT_SOURCE_DIR}/tests/win32/gui_driver.cpp)
    target_link_libraries(gui_driver PRIVATE ondravel_form user32)
endif()

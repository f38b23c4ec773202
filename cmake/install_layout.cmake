# Where an install puts things. Included before the targets, since the tool
# finds the component from its own folder and the build tree mirrors the
# install for it.
#
# The component is a module that hosts load by path and no program links, so
# it lives in a folder of its own below the library folder. On a multiarch
# system the library folder is lib/<multiarch> under every prefix (the rule
# GNUInstallDirs keeps for /usr alone), so that a build packs the same tree
# for the system whatever prefix it was configured with; -DCMAKE_INSTALL_LIBDIR
# still decides.
if(NOT WIN32 AND NOT DEFINED CMAKE_INSTALL_LIBDIR AND CMAKE_LIBRARY_ARCHITECTURE)
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}"
      CACHE PATH "Object code libraries (lib/${CMAKE_LIBRARY_ARCHITECTURE})")
endif()
include(GNUInstallDirs)

if(WIN32)
  # Beside the programs, where the loader looks first.
  set(PDFSETTINGS_MODULE_DIR ${CMAKE_INSTALL_BINDIR})
else()
  set(PDFSETTINGS_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/pdfsettings)
endif()


# Writes the site defaults file of an installation: it points the resource
# "file_path" at the installed configuration folder, where duver finds its
# name conventions (name_conv) and its station file (sao.cty). The folder is
# <prefix>/zel/etc, beside <prefix>/bin where duver looks after its default
# defaults search list, so an installed duver needs no setting at all.
set(conf_dir "${CMAKE_INSTALL_PREFIX}/zel/etc")
set(cfg "$ENV{DESTDIR}${conf_dir}/zel.cfg")
message(STATUS "Installing: ${cfg}")
file(WRITE "${cfg}"
  "# Site defaults of duver, written when it was installed.\n"
  "# name_conv (file-name conventions) and sao.cty (stations) live here.\n"
  "*file_path: \"${conf_dir}/\"\n")

/*
 * Loads the netCDF library on first use and forwards the calls of the
 * netCDF wrapper to it (see cdf_lib.h).
 */
#define DUVER_CDF_LIB_SELF /* the real names, not the forwarders */
#include "duver/cdf_lib.h"

#include <dlfcn.h>

#include "duver/mess.h"

/* Where the build found the library: its soname, then its path. */
#ifndef DUVER_NETCDF_SONAME
#define DUVER_NETCDF_SONAME "libnetcdf.so"
#endif
#ifndef DUVER_NETCDF_PATH
#define DUVER_NETCDF_PATH DUVER_NETCDF_SONAME
#endif

namespace {

/* The library's entry points, null until loaded. */
struct Lib {
  bool tried = false;
  void *handle = nullptr;
  int *opts = nullptr;
  int *err = nullptr;
  decltype(&::nccreate) create = nullptr;
  decltype(&::ncopen) open = nullptr;
  decltype(&::ncendef) endef = nullptr;
  decltype(&::ncclose) close = nullptr;
  decltype(&::ncinquire) inquire = nullptr;
  decltype(&::ncdimdef) dimdef = nullptr;
  decltype(&::ncdimid) dimid = nullptr;
  decltype(&::ncdiminq) diminq = nullptr;
  decltype(&::ncattput) attput = nullptr;
  decltype(&::ncattinq) attinq = nullptr;
  decltype(&::ncattget) attget = nullptr;
  decltype(&::ncvardef) vardef = nullptr;
  decltype(&::ncvarid) varid = nullptr;
  decltype(&::ncvarinq) varinq = nullptr;
  decltype(&::ncvarput1) varput1 = nullptr;
  decltype(&::ncvarput) varput = nullptr;
  decltype(&::ncsetfill) setfill = nullptr;
  decltype(&::nc__create) create_buffered = nullptr;
  decltype(&::nc__open) open_buffered = nullptr;
  decltype(&::nc_strerror) strerror = nullptr;
  /* optional: null when the library has no netCDF-4 */
  decltype(&::nc_def_var_chunking) def_var_chunking = nullptr;
  decltype(&::nc_def_var_deflate) def_var_deflate = nullptr;
  decltype(&::nc_set_var_chunk_cache) set_var_chunk_cache = nullptr;
};
Lib L;

/* Stand-ins for the library's option and error words until it is loaded,
 * and for good when it cannot be. */
int no_opts = 0;
int no_err = 0;

template <typename F>
bool bind(F *fn, const char *name) {
  *fn = reinterpret_cast<F>(dlsym(L.handle, name));
  return *fn != nullptr;
}

void load() {
  L.tried = true;
  void *h = dlopen(DUVER_NETCDF_SONAME, RTLD_NOW | RTLD_GLOBAL);
  if (!h) h = dlopen(DUVER_NETCDF_PATH, RTLD_NOW | RTLD_GLOBAL);
  if (!h) {
    MESS_print(M_WARN, "CDF: Unable to load the netCDF library: %s\n", dlerror());
    return;
  }
  L.handle = h;
  L.opts = static_cast<int *>(dlsym(h, "ncopts"));
  L.err = static_cast<int *>(dlsym(h, "ncerr"));
  bool ok = L.opts && L.err && bind(&L.create, "nccreate") && bind(&L.open, "ncopen") &&
            bind(&L.endef, "ncendef") && bind(&L.close, "ncclose") &&
            bind(&L.inquire, "ncinquire") && bind(&L.dimdef, "ncdimdef") &&
            bind(&L.dimid, "ncdimid") && bind(&L.diminq, "ncdiminq") &&
            bind(&L.attput, "ncattput") && bind(&L.attinq, "ncattinq") &&
            bind(&L.attget, "ncattget") && bind(&L.vardef, "ncvardef") &&
            bind(&L.varid, "ncvarid") && bind(&L.varinq, "ncvarinq") &&
            bind(&L.varput1, "ncvarput1") && bind(&L.varput, "ncvarput") && bind(&L.setfill, "ncsetfill") &&
            bind(&L.create_buffered, "nc__create") && bind(&L.open_buffered, "nc__open") &&
            bind(&L.strerror, "nc_strerror");
  if (!ok) {
    MESS_print(M_WARN, "CDF: The netCDF library %s lacks a needed call\n", DUVER_NETCDF_SONAME);
    L = Lib();
    L.tried = true;
    return;
  }
  bind(&L.def_var_chunking, "nc_def_var_chunking");
  bind(&L.def_var_deflate, "nc_def_var_deflate");
  bind(&L.set_var_chunk_cache, "nc_set_var_chunk_cache");
  /* what was set before the library came carries over */
  *L.opts = no_opts;
}

/* A failed call of a library that is not there. */
int absent() {
  no_err = NC_ENOTNC;
  return -1;
}

}  // namespace

namespace cdf_lib {

int loaded() {
  if (!L.tried) load();
  return L.handle != nullptr;
}

int *opts() { return L.opts ? L.opts : &no_opts; }
int *err() { return L.err ? L.err : &no_err; }

/* Opening loads the library; every other call needs an open file, so it
 * finds the library loaded or fails as on a bad id. */
int create(const char *path, int cmode) { return loaded() ? L.create(path, cmode) : absent(); }
int open(const char *path, int mode) { return loaded() ? L.open(path, mode) : absent(); }
int endef(int ncid) { return loaded() ? L.endef(ncid) : absent(); }
int close(int ncid) { return loaded() ? L.close(ncid) : absent(); }
int inquire(int ncid, int *ndimsp, int *nvarsp, int *nattsp, int *unlimdimp) {
  return loaded() ? L.inquire(ncid, ndimsp, nvarsp, nattsp, unlimdimp) : absent();
}
int dimdef(int ncid, const char *name, long len) {
  return loaded() ? L.dimdef(ncid, name, len) : absent();
}
int dimid(int ncid, const char *name) { return loaded() ? L.dimid(ncid, name) : absent(); }
int diminq(int ncid, int dimid, char *name, long *lenp) {
  return loaded() ? L.diminq(ncid, dimid, name, lenp) : absent();
}
int attput(int ncid, int varid, const char *name, nc_type xtype, int len, const void *op) {
  return loaded() ? L.attput(ncid, varid, name, xtype, len, op) : absent();
}
int attinq(int ncid, int varid, const char *name, nc_type *xtypep, int *lenp) {
  return loaded() ? L.attinq(ncid, varid, name, xtypep, lenp) : absent();
}
int attget(int ncid, int varid, const char *name, void *ip) {
  return loaded() ? L.attget(ncid, varid, name, ip) : absent();
}
int vardef(int ncid, const char *name, nc_type xtype, int ndims, const int *dimidsp) {
  return loaded() ? L.vardef(ncid, name, xtype, ndims, dimidsp) : absent();
}
int varid(int ncid, const char *name) { return loaded() ? L.varid(ncid, name) : absent(); }
int varinq(int ncid, int varid, char *name, nc_type *xtypep, int *ndimsp, int *dimidsp,
           int *nattsp) {
  return loaded() ? L.varinq(ncid, varid, name, xtypep, ndimsp, dimidsp, nattsp) : absent();
}
int varput1(int ncid, int varid, const long *indexp, const void *op) {
  return loaded() ? L.varput1(ncid, varid, indexp, op) : absent();
}
int varput(int ncid, int varid, const long *startp, const long *countp, const void *op) {
  return loaded() ? L.varput(ncid, varid, startp, countp, op) : absent();
}
/* The netCDF-4 calls return the library's status (NC_NOERR or an error
 * code), as the version-4 interface does. */
int def_var_chunking(int ncid, int varid, int storage, const size_t *chunksizesp) {
  if (!loaded() || !L.def_var_chunking) return NC_ENOTBUILT;
  return L.def_var_chunking(ncid, varid, storage, chunksizesp);
}
int def_var_deflate(int ncid, int varid, int shuffle, int deflate, int deflate_level) {
  if (!loaded() || !L.def_var_deflate) return NC_ENOTBUILT;
  return L.def_var_deflate(ncid, varid, shuffle, deflate, deflate_level);
}
int create_buffered(const char *path, int cmode, size_t bufsize, int *ncidp) {
  if (!loaded()) return NC_ENOTNC;
  size_t hint = bufsize;
  return L.create_buffered(path, cmode, 0, &hint, ncidp);
}
int open_buffered(const char *path, int mode, size_t bufsize, int *ncidp) {
  if (!loaded()) return NC_ENOTNC;
  size_t hint = bufsize;
  return L.open_buffered(path, mode, &hint, ncidp);
}
int setfill(int ncid, int fillmode) { return loaded() ? L.setfill(ncid, fillmode) : absent(); }
int set_var_chunk_cache(int ncid, int varid, size_t size, size_t nelems, float preemption) {
  if (!loaded() || !L.set_var_chunk_cache) return NC_ENOTBUILT;
  return L.set_var_chunk_cache(ncid, varid, size, nelems, preemption);
}
const char *strerror(int status) {
  return loaded() ? L.strerror(status) : "the netCDF library could not be loaded";
}

}  // namespace cdf_lib

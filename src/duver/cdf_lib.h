#ifndef DUVER_CDF_LIB_H
#define DUVER_CDF_LIB_H
/*
 * The netCDF library, loaded when a netCDF file is first opened rather than
 * when the program starts: the library brings dozens of shared objects
 * with it (HDF5, compression, network and crypto libraries), which would
 * otherwise cost every run, "duver -h" included, several milliseconds.
 *
 * Include this right after <netcdf.h> in the one source that calls the
 * library: the calls below then go through forwarders that load the
 * library on first use. When it cannot be loaded, each forwarder fails as
 * the library does (-1, ncerr set) and one warning names the reason.
 */
#include <netcdf.h>

namespace cdf_lib {
/* 1 when the library is loaded (loading it if needed), else 0. */
int loaded();
int *opts();
int *err();
int create(const char *path, int cmode);
int open(const char *path, int mode);
int endef(int ncid);
int close(int ncid);
int inquire(int ncid, int *ndimsp, int *nvarsp, int *nattsp, int *unlimdimp);
int dimdef(int ncid, const char *name, long len);
int dimid(int ncid, const char *name);
int diminq(int ncid, int dimid, char *name, long *lenp);
int attput(int ncid, int varid, const char *name, nc_type xtype, int len, const void *op);
int attinq(int ncid, int varid, const char *name, nc_type *xtypep, int *lenp);
int attget(int ncid, int varid, const char *name, void *ip);
int vardef(int ncid, const char *name, nc_type xtype, int ndims, const int *dimidsp);
int varid(int ncid, const char *name);
int varinq(int ncid, int varid, char *name, nc_type *xtypep, int *ndimsp, int *dimidsp,
           int *nattsp);
int varput1(int ncid, int varid, const long *indexp, const void *op);
int varput(int ncid, int varid, const long *startp, const long *countp, const void *op);
int setfill(int ncid, int fillmode);
/* Create and open with the size of the library's I/O buffer (classic
 * format): version-4 interface, status results. */
int create_buffered(const char *path, int cmode, size_t bufsize, int *ncidp);
int open_buffered(const char *path, int mode, size_t bufsize, int *ncidp);
const char *strerror(int status);
/* Calls of the netCDF-4 interface (chunking and compression of a variable
 * of a netCDF-4 file); they fail as the library does when it was built
 * without netCDF-4. */
int def_var_chunking(int ncid, int varid, int storage, const size_t *chunksizesp);
int def_var_deflate(int ncid, int varid, int shuffle, int deflate, int deflate_level);
int set_var_chunk_cache(int ncid, int varid, size_t size, size_t nelems, float preemption);
}  // namespace cdf_lib

#ifndef DUVER_CDF_LIB_SELF
#define ncopts (*cdf_lib::opts())
#define ncerr (*cdf_lib::err())
#define nccreate cdf_lib::create
#define ncopen cdf_lib::open
#define ncendef cdf_lib::endef
#define ncclose cdf_lib::close
#define ncinquire cdf_lib::inquire
#define ncdimdef cdf_lib::dimdef
#define ncdimid cdf_lib::dimid
#define ncdiminq cdf_lib::diminq
#define ncattput cdf_lib::attput
#define ncattinq cdf_lib::attinq
#define ncattget cdf_lib::attget
#define ncvardef cdf_lib::vardef
#define ncvarid cdf_lib::varid
#define ncvarinq cdf_lib::varinq
#define ncvarput1 cdf_lib::varput1
#define ncvarput cdf_lib::varput
#define ncsetfill cdf_lib::setfill
#define nc_strerror cdf_lib::strerror
#define nc_def_var_chunking cdf_lib::def_var_chunking
#define nc_def_var_deflate cdf_lib::def_var_deflate
#define nc_set_var_chunk_cache cdf_lib::set_var_chunk_cache
#endif

#endif

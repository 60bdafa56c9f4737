#include "duver/cdf.h"

#include <netcdf.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "duver/mess.h"
#include "duver/string.h"

namespace {

/* Room for the variables of one file whose last dimension length is
 * cached for CDF_put_str; ids beyond it are looked up on every put. */
constexpr int STR_CACHE = 64;

struct CdfState {
  int fd = -1;                /* current netCDF id */
  long start[CDF_MAX_DIMS]{}; /* current position */
  long count[CDF_MAX_DIMS]{}; /* edge lengths of the position */
  int ndim = 0;               /* entries of start in use */
  int shape[CDF_MAX_DIMS]{};  /* dimension ids of the next definitions */
  int nshape = 0;
  int verbose = 1; /* error messages on */
  int errors = 0;  /* failed library calls since the last open */
  int cache_fd = -1;           /* file the cache below belongs to */
  long str_len[STR_CACHE]{};   /* last dimension length by variable id, 0 unknown */
};
CdfState S;

/* The library's own handling is never fatal and never prints: every call
 * goes through check, which counts a failure and, with messages on, names
 * the wrapper operation, the object and the library's reason. */
void apply_options() { ncopts = 0; }

/* Name of a variable for a message; "(global)" for NC_GLOBAL. */
const char *var_name(int var, char *buf) {
  if (var == NC_GLOBAL) return "(global)";
  buf[0] = '\0';
  int save = ncerr;
  if (S.fd == -1 || ncvarinq(S.fd, var, buf, nullptr, nullptr, nullptr, nullptr) == -1)
    snprintf(buf, NC_MAX_NAME + 1, "variable %d", var);
  ncerr = save;
  return buf;
}

int check(int status, const char *site, const char *what) {
  if (status != -1) return status;
  ++S.errors;
  if (S.verbose) MESS_print(M_WARN, "%s: %s: %s\n", site, what, nc_strerror(ncerr));
  return -1;
}

int check_var(int status, const char *site, int var) {
  if (status != -1) return status;
  char buf[NC_MAX_NAME + 1];
  return check(status, site, var_name(var, buf));
}

int def_var(const char *name, nc_type type, const char *site) {
  if (S.fd == -1) return -1;
  return check(ncvardef(S.fd, name, type, S.nshape, S.shape), site, name);
}

int put1(int var, const void *value, const char *site) {
  if (S.fd == -1 || var == -1) return 0;
  return check_var(ncvarput1(S.fd, var, S.start, value), site, var) == -1 ? -1 : 0;
}

/* Length of the last dimension of a variable, 0 when it cannot be told. */
long last_dim_len(int var) {
  if (S.cache_fd != S.fd) {
    memset(S.str_len, 0, sizeof S.str_len);
    S.cache_fd = S.fd;
  }
  if (var >= 0 && var < STR_CACHE && S.str_len[var] > 0) return S.str_len[var];
  int ndims = 0;
  int dims[NC_MAX_VAR_DIMS];
  long len = 0;
  if (check_var(ncvarinq(S.fd, var, nullptr, nullptr, &ndims, dims, nullptr), "CDF_put_str", var) ==
          -1 ||
      ndims < 1)
    return 0;
  if (check_var(ncdiminq(S.fd, dims[ndims - 1], nullptr, &len), "CDF_put_str", var) == -1) return 0;
  if (var >= 0 && var < STR_CACHE) S.str_len[var] = len;
  return len;
}

/* The library's I/O buffer for files being written: large enough to hold
 * a block of records (SfcBlock), so that writing a block a variable at a
 * time does not read and write each page of the file once a variable. */
constexpr size_t IO_BUFFER = 4 << 20;

/* Creates or opens for writing with the large buffer; the id or -1. */
int buffered(const char *filename, int mode, bool create, const char *site) {
  int id = -1;
  size_t hint = IO_BUFFER;
  int status = create ? nc__create(filename, mode, 0, &hint, &id)
                      : nc__open(filename, mode, &hint, &id);
  if (status != NC_NOERR) {
    ncerr = status;
    return check(-1, site, filename);
  }
  return id;
}

}  // namespace

int CDF_set_fd(int val) {
  S.fd = val;
  return 0;
}

int CDF_print_errors(int val) {
  S.verbose = (val == 1);
  apply_options();
  return 0;
}

int CDF_open(const char *filename, int access) {
  apply_options();
  S.errors = 0;
  S.cache_fd = -1;
  int id = -1;
  switch (access) {
    case 0: id = check(ncopen(filename, NC_NOWRITE), "CDF_open", filename); break;
    case 1: id = buffered(filename, NC_CLOBBER, true, "CDF_open"); break;
    case 2: id = buffered(filename, NC_WRITE, false, "CDF_open"); break;
    default: return -1;
  }
  S.fd = id;
  return id;
}

int CDF_def_dim(const char *name, long size) {
  if (S.fd == -1) return -1;
  return check(ncdimdef(S.fd, name, size == 0 ? NC_UNLIMITED : size), "CDF_def_dim", name);
}

int CDF_end_def() {
  if (S.fd == -1) return -1;
  return check(ncendef(S.fd), "CDF_end_def", "define mode") == -1 ? -1 : 0;
}

int CDF_close() {
  if (S.fd == -1) return -1;
  int status = check(ncclose(S.fd), "CDF_close", "file");
  S.fd = -1;
  S.cache_fd = -1;
  return status == -1 ? -1 : 0;
}

/* Lookups: an absent name is an answer, not a failure. */
int CDF_get_dim(const char *name) {
  if (S.fd == -1) return -1;
  int id = ncdimid(S.fd, name);
  return id < 0 ? -1 : id;
}

int CDF_get_var(const char *name) {
  if (S.fd == -1) return -1;
  int id = ncvarid(S.fd, name);
  return id < 0 ? -1 : id;
}

long CDF_get_dim_size(int dim) {
  if (S.fd == -1) return -1;
  if (dim == -1 &&
      (check(ncinquire(S.fd, nullptr, nullptr, nullptr, &dim), "CDF_get_dim_size", "file") == -1 ||
       dim == -1))
    return -1;
  long len = 0;
  if (check(ncdiminq(S.fd, dim, nullptr, &len), "CDF_get_dim_size", "dimension") == -1) return -1;
  return len;
}

int CDF_set_shape(int num, int dim1, int dim2, int dim3, int dim4) {
  if (num < 0 || num > 4) return -1;
  const int dims[4] = {dim1, dim2, dim3, dim4};
  for (int k = 0; k < num; ++k) S.shape[k] = dims[k];
  S.nshape = num;
  return 0;
}

int CDF_def_float_var(const char *name) { return def_var(name, NC_FLOAT, "CDF_def_float_var"); }
int CDF_def_byte_var(const char *name) { return def_var(name, NC_BYTE, "CDF_def_byte_var"); }
int CDF_def_char_var(const char *name) { return def_var(name, NC_CHAR, "CDF_def_char_var"); }

int CDF_put_glob_att(const char *name, const char *value) {
  if (S.fd == -1) return -1;
  return check(ncattput(S.fd, NC_GLOBAL, name, NC_CHAR, (int)strlen(value), value),
               "CDF_put_glob_att", name) == -1
             ? -1
             : 0;
}

int CDF_get_glob_att(const char *name, char *value, int size) {
  if (size > 0) value[0] = '\0';
  if (S.fd == -1) return -1;
  nc_type type;
  int len = 0;
  if (ncattinq(S.fd, NC_GLOBAL, name, &type, &len) == -1 || type != NC_CHAR) return -1;
  std::vector<char> text(len + 1, '\0');
  if (check(ncattget(S.fd, NC_GLOBAL, name, text.data()), "CDF_get_glob_att", name) == -1) return -1;
  if (size > 0) {
    str_copy_n(value, static_cast<size_t>(size), text.data(), static_cast<size_t>(len));
  }
  return len;
}

int CDF_get_glob_num(const char *name, double *value) {
  if (S.fd == -1) return -1;
  nc_type type;
  int len = 0;
  if (ncattinq(S.fd, NC_GLOBAL, name, &type, &len) == -1 || len < 1 || type == NC_CHAR) return -1;
  std::vector<double> buf(len); /* room for len values of any numeric type */
  if (check(ncattget(S.fd, NC_GLOBAL, name, buf.data()), "CDF_get_glob_num", name) == -1) return -1;
  const void *p = buf.data();
  switch (type) {
    case NC_BYTE: *value = *static_cast<const signed char *>(p); break;
    case NC_SHORT: *value = *static_cast<const short *>(p); break;
    case NC_INT: *value = *static_cast<const int *>(p); break;
    case NC_FLOAT: *value = *static_cast<const float *>(p); break;
    case NC_DOUBLE: *value = *static_cast<const double *>(p); break;
    default: return -1;
  }
  return 0;
}

int CDF_put_base_att(int id, const char *long_name, const char *units) {
  if (S.fd == -1 || id == -1) return 0;
  int status = 0;
  if (long_name != nullptr &&
      check_var(ncattput(S.fd, id, "long_name", NC_CHAR, (int)strlen(long_name), long_name),
                "CDF_put_base_att", id) == -1)
    status = -1;
  if (units != nullptr &&
      check_var(ncattput(S.fd, id, "units", NC_CHAR, (int)strlen(units), units), "CDF_put_base_att",
                id) == -1)
    status = -1;
  return status;
}

int CDF_put_fill_att(int id) {
  if (S.fd == -1 || id == -1) return 0;
  const float fill = -9999.0f;
  return check_var(ncattput(S.fd, id, "_FillValue", NC_FLOAT, 1, &fill), "CDF_put_fill_att", id) ==
                 -1
             ? -1
             : 0;
}

int CDF_set_pos(int num, long i1, long i2, long i3, long i4) {
  if (num < 0 || num > 4) return -1;
  const long idx[4] = {i1, i2, i3, i4};
  for (int k = 0; k < num; ++k) {
    S.start[k] = idx[k];
    S.count[k] = 1;
  }
  S.ndim = num;
  return 0;
}

int CDF_put_float(int var, float value) { return put1(var, &value, "CDF_put_float"); }

int CDF_put_byte(int var, int value) {
  const signed char b = static_cast<signed char>(value);
  return put1(var, &b, "CDF_put_byte");
}

int CDF_put_char(int var, char value) { return put1(var, &value, "CDF_put_char"); }

int CDF_put_str(int var, const char *str) {
  if (S.fd == -1 || var == -1) return 0;
  if (S.ndim >= CDF_MAX_DIMS) return -1;
  long len = (long)strlen(str) + 1;
  long room = last_dim_len(var);
  if (room > 0 && len > room) len = room;
  S.start[S.ndim] = 0;
  S.count[S.ndim] = len;
  return check_var(ncvarput(S.fd, var, S.start, S.count, str), "CDF_put_str", var) == -1 ? -1 : 0;
}

int CDF_get_errors() { return S.errors; }

int CDF_create(const char *filename, int nc4) {
  apply_options();
  S.errors = 0;
  S.cache_fd = -1;
  int mode = NC_CLOBBER | (nc4 ? NC_NETCDF4 | NC_CLASSIC_MODEL : 0);
  S.fd = buffered(filename, mode, true, "CDF_create");
  return S.fd;
}

int CDF_set_nofill() {
  if (S.fd == -1) return -1;
  return check(ncsetfill(S.fd, NC_NOFILL), "CDF_set_nofill", "file") == -1 ? -1 : 0;
}

int CDF_def_double_var(const char *name) { return def_var(name, NC_DOUBLE, "CDF_def_double_var"); }
int CDF_def_int_var(const char *name) { return def_var(name, NC_INT, "CDF_def_int_var"); }

namespace {
int put_att(int var, const char *name, nc_type type, int len, const void *value) {
  if (S.fd == -1 || var == -1) return 0;
  return check_var(ncattput(S.fd, var, name, type, len, value), "CDF_put_att", var) == -1 ? -1 : 0;
}
}  // namespace

int CDF_put_att_text(int var, const char *name, const char *value) {
  return put_att(var, name, NC_CHAR, (int)strlen(value), value);
}
int CDF_put_att_float(int var, const char *name, float value) {
  return put_att(var, name, NC_FLOAT, 1, &value);
}
int CDF_put_att_double(int var, const char *name, double value) {
  return put_att(var, name, NC_DOUBLE, 1, &value);
}
int CDF_put_att_int(int var, const char *name, int value) {
  return put_att(var, name, NC_INT, 1, &value);
}
int CDF_put_att_byte(int var, const char *name, int value) {
  const signed char b = static_cast<signed char>(value);
  return put_att(var, name, NC_BYTE, 1, &b);
}

int CDF_put_att_char(int var, const char *name, char value) {
  return put_att(var, name, NC_CHAR, 1, &value);
}

int CDF_def_compress(int var, long recs, int level) {
  if (S.fd == -1 || var == -1) return -1;
  int ndims = 0;
  int dims[NC_MAX_VAR_DIMS];
  if (check_var(ncvarinq(S.fd, var, nullptr, nullptr, &ndims, dims, nullptr), "CDF_def_compress",
                var) == -1)
    return -1;
  size_t chunks[NC_MAX_VAR_DIMS];
  for (int k = 0; k < ndims; ++k) {
    long len = 1;
    if (k > 0 && check_var(ncdiminq(S.fd, dims[k], nullptr, &len), "CDF_def_compress", var) == -1)
      return -1;
    chunks[k] = k == 0 ? (size_t)recs : (size_t)len;
  }
  /* the version-4 calls return a status rather than -1 */
  int status = nc_def_var_chunking(S.fd, var, NC_CHUNKED, chunks);
  if (status == NC_NOERR && level > 0) status = nc_def_var_deflate(S.fd, var, 1, 1, level);
  /* Blocks are written whole chunk by chunk and never read back: a chunk
   * cache would only hold memory (with the library's default the process
   * grew by about a megabyte a block). One byte holds no chunk, so chunks
   * go straight to the file; a size of 0 would mean the default. */
  if (status == NC_NOERR) status = nc_set_var_chunk_cache(S.fd, var, 1, 1, 1.0f);
  if (status != NC_NOERR) {
    ncerr = status;
    return check_var(-1, "CDF_def_compress", var);
  }
  return 0;
}

long CDF_get_rec_size(int var) {
  if (S.fd == -1 || var == -1) return -1;
  int ndims = 0;
  int dims[NC_MAX_VAR_DIMS];
  if (check_var(ncvarinq(S.fd, var, nullptr, nullptr, &ndims, dims, nullptr), "CDF_get_rec_size",
                var) == -1 ||
      ndims < 1)
    return -1;
  long size = 1;
  for (int k = 1; k < ndims; ++k) {
    long len = 0;
    if (check_var(ncdiminq(S.fd, dims[k], nullptr, &len), "CDF_get_rec_size", var) == -1)
      return -1;
    size *= len;
  }
  return size;
}

int CDF_put_block(int var, long rec0, long nrec, const void *data) {
  if (S.fd == -1 || var == -1) return 0;
  if (nrec <= 0) return 0;
  int ndims = 0;
  int dims[NC_MAX_VAR_DIMS];
  if (check_var(ncvarinq(S.fd, var, nullptr, nullptr, &ndims, dims, nullptr), "CDF_put_block",
                var) == -1)
    return -1;
  if (ndims < 1 || ndims > CDF_MAX_DIMS) return -1;
  long start[CDF_MAX_DIMS];
  long count[CDF_MAX_DIMS];
  start[0] = rec0;
  count[0] = nrec;
  for (int k = 1; k < ndims; ++k) {
    start[k] = 0;
    if (check_var(ncdiminq(S.fd, dims[k], nullptr, &count[k]), "CDF_put_block", var) == -1)
      return -1;
  }
  return check_var(ncvarput(S.fd, var, start, count, data), "CDF_put_block", var) == -1 ? -1 : 0;
}

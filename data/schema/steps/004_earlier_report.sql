-- The report of the previous form version has lines of its own: its template
-- and its saved reports live beside the current report's, so saving either
-- report of a year never overwrites the other's lines. Its audit rules are the
-- rows of shdmb whose shbmc is 'tovu_report_c'.
CREATE TABLE tovu_report_c (
    xh                 varchar(3) NOT NULL PRIMARY KEY,
    xmmc               varchar(60),
    bh                 varchar(6),
    hj                 numeric(18,0),
    dlkyjg             numeric(18,0),
    dzyx               numeric(18,0),
    qy                 numeric(18,0),
    kyzzqy             numeric(18,0),
    yljg               numeric(18,0),
    qt                 numeric(18,0),
    year               varchar(4),
    glbmdm             varchar(3),
    tjtj               varchar(40)
);

CREATE TABLE tovu_report_result_c (
    xh                 varchar(3) NOT NULL,
    xmmc               varchar(60),
    bh                 varchar(6),
    hj                 numeric(18,0),
    dlkyjg             numeric(18,0),
    dzyx               numeric(18,0),
    qy                 numeric(18,0),
    kyzzqy             numeric(18,0),
    yljg               numeric(18,0),
    qt                 numeric(18,0),
    year               varchar(4) NOT NULL,
    glbmdm             varchar(3),
    tjtj               varchar(60)
);
CREATE UNIQUE INDEX tovu_report_result_c_x ON tovu_report_result_c (xh, year);

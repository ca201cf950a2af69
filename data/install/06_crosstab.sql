-- Installation data: the items of the cross-tabulation of query results
-- (rows of zbmc whose tjid holds 1 or 2) and the list of the amount item.
-- The code lists named here read zdxx, tjzdxx, dwsx_qyjjlx, ktly_gjjh and
-- ktly_gjjh_new; the age bands are the tjzdxx rows of item_182.

INSERT INTO zbmc (zddm, zbmc, sort, dwname, tjid) VALUES ('item_dqdm', '登记单位', 2, 'd_cdxx_dqdm', '1');
INSERT INTO zbmc (zddm, zbmc, sort, dwname, tjid) VALUES ('item_21', '评价方式', 3, 'd_cdxx_pjxs_q', '12');
INSERT INTO zbmc (zddm, zbmc, sort, dwname, tjid) VALUES ('item_125', '成果应用行业', 4, 'd_cdxx_age', '12');
INSERT INTO zbmc (zddm, zbmc, sort, dwname, tjid) VALUES ('item_124_1', '所属高新技术类别', 5, 'd_cdxx_age', '12');
INSERT INTO zbmc (zddm, zbmc, sort, dwname, tjid) VALUES ('item_200', '社会经济目标', 6, 'd_cdxx_age', '2');
INSERT INTO zbmc (zddm, zbmc, sort, dwname, tjid) VALUES ('item_161', '转化方式', 7, 'd_cdxx_age', '12');
INSERT INTO zbmc (zddm, zbmc, sort, dwname, tjid) VALUES ('item_62', '第一完成单位属性', 8, 'd_dwsx_qyjjlx', '12');
INSERT INTO zbmc (zddm, zbmc, sort, dwname, tjid) VALUES ('item_126', '课题来源', 9, 'd_ktly_gjjh', '12');
INSERT INTO zbmc (zddm, zbmc, sort, dwname, tjid) VALUES ('item_126_n', '课题来源(国家科技计划)', 10, 'd_ktly_gjjh_new', '12');
INSERT INTO zbmc (zddm, zbmc, sort, dwname, tjid) VALUES ('item_181', '研制人性别', 11, 'd_cdxx_xb', '12');
INSERT INTO zbmc (zddm, zbmc, sort, dwname, tjid) VALUES ('item_182', '研制人年龄', 12, 'd_tjcdxx', '12');
INSERT INTO zbmc (zddm, zbmc, sort, dwname, tjid) VALUES ('item_183', '研制人职称', 13, 'd_cdxx_jszc', '12');
INSERT INTO zbmc (zddm, zbmc, sort, dwname, tjid) VALUES ('item_184', '研制人学历', 14, 'd_cdxx_age', '12');
INSERT INTO zbmc (zddm, zbmc, sort, dwname, tjid) VALUES ('sl_jf', '经费及效益', 15, 'd_tjcdxx', '12');
INSERT INTO zbmc (zddm, zbmc, sort, dwname, tjid) VALUES ('item_13', '成果简介', 99, 'd_cdxx_age', '0');

INSERT INTO tjzdxx (zddm, xxdm, xxmc, xh) VALUES ('sl_jf', 'item_141', '国家投入', '01');
INSERT INTO tjzdxx (zddm, xxdm, xxmc, xh) VALUES ('sl_jf', 'item_148', '部门投入', '02');
INSERT INTO tjzdxx (zddm, xxdm, xxmc, xh) VALUES ('sl_jf', 'item_142', '地方投入', '03');
INSERT INTO tjzdxx (zddm, xxdm, xxmc, xh) VALUES ('sl_jf', 'item_143', '基金投入', '04');
INSERT INTO tjzdxx (zddm, xxdm, xxmc, xh) VALUES ('sl_jf', 'item_144', '自有资金', '05');
INSERT INTO tjzdxx (zddm, xxdm, xxmc, xh) VALUES ('sl_jf', 'item_145', '其他投入', '06');

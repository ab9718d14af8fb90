// HudLerper: a bitmap revealed where the threshold map lies below Lerper, with a soft edge; the
// item's opacity scales the result.
texture DiffuseMap;
texture ThresholdMap;
float Opacity = 1.0;
float Lerper = 0.0;
sampler2D DiffuseSampler = sampler_state {
  Texture = <DiffuseMap>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
sampler2D ThresholdSampler = sampler_state {
  Texture = <ThresholdMap>; MinFilter = Linear; MagFilter = Linear; MipFilter = None;
  AddressU = Clamp; AddressV = Clamp;
};
float4 PS(float2 uv : TEXCOORD0) : COLOR0 {
  float4 c = tex2D(DiffuseSampler, uv);
  float threshold = tex2D(ThresholdSampler, uv).r;
  float shown = saturate((Lerper * 1.1 - threshold) * 10.0);
  return float4(c.rgb, c.a * Opacity * shown);
}
technique DefaultTechnique { pass P0 { PixelShader = compile ps_3_0 PS(); CullMode = None; AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ZEnable = false; ZWriteEnable = false; } }
